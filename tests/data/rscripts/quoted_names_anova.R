
`•\\`\\`<-c("1","4","1","4","2","1")

`x y`<-c(3,1,4,1,5,9)

rcodedata<-data.frame(`x y`,`•\\`\\`,check.names=FALSE)

anovadata<-aov(`x y`~`•\\`\\`,rcodedata)
summary(anovadata)
