
`a);q("no");(`<-c(2,7,1,8,2,8)

`•\\`\\`<-c(1,4,1,4,2,1)

`TRUE`<-c(5,3,2,6,1,4)

`x y`<-c(3,1,4,1,5,9)

rcodedata<-data.frame(`x y`,`a);q("no");(`,`•\\`\\`,`TRUE`,check.names=FALSE)

multiregdata<-lm(`x y`~.,rcodedata)
summary(multiregdata)
