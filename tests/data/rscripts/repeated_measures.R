
rtaishoudata<-c(1.2,2.5,3.1,4.8,5.0,6.3,2.0,2.9,3.3,5.1,4.2,7.5,0.5,1.9,4.1,2.2,6.6,5.8)

rgroupdata<-c("a","a","a","a","a","a","b","b","b","b","b","b","c","c","c","c","c","c")

rrepeatdata<-c("1","2","3","4","5","6","1","2","3","4","5","6","1","2","3","4","5","6")

summary(aov(rtaishoudata~rgroupdata+rrepeatdata))
