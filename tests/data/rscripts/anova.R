
y<-c("0","1","0","1","1","0")

g<-c("1","1","2","2","3","3")

a<-c(1.2,2.5,3.1,4.8,5.0,6.3)

rcodedata<-data.frame(a,y,g)

anovadata<-aov(a~y*g,rcodedata)
summary(anovadata)
