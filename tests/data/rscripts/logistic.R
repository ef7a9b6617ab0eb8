
a<-c(1.2,2.5,3.1,4.8,5.0,6.3)

y<-c(0,1,0,1,1,0)

rcodedata<-data.frame(a,y)

logisticdata<-glm(y~., binomial,rcodedata)
summary(logisticdata)

exp(coef(logisticdata))
exp(confint(logisticdata))
