
fisher.test(matrix(c(12,3,5,9),nrow=2,ncol=2))
