
chisq.test(matrix(c(12,5,3,9,7,4),nrow=2,ncol=3))
