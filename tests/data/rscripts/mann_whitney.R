
a<-c(1.2,2.5,3.1,4.8,5.0,6.3)

gap<-c(4,6,7)

wilcox.test(a,gap,paired=FALSE)
