
a<-c(1.2,2.5,3.1,4.8,5.0,6.3)

b<-c(2.0,2.9,3.3,5.1,4.2,7.5)

c<-c(0.5,1.9,4.1,2.2,6.6,5.8)

rcodedata<-data.frame(a,b,c)

pcacovdata<-prcomp(na.omit(rcodedata))
summary(pcacovdata)
pcacovdata$sdev^2
pcacovdata$rotation

pcacordata<-prcomp(na.omit(rcodedata),scale.=TRUE)
summary(pcacordata)
pcacordata$sdev^2
pcacordata$rotation
