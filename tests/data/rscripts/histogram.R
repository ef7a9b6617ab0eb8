
gap<-c(4,6,7)

hist(gap)
