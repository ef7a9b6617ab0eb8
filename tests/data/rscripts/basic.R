
a<-c(1.2,2.5,3.1,4.8,5.0,6.3)

gap<-c(4,6,7)

summary(a,quantile.type=6)
sd(a,na.rm=TRUE)
summary(gap,quantile.type=6)
sd(gap,na.rm=TRUE)
