
rtaishoudata<-c(3,1,4,1,5,9,2,7,1,8,2,8,1,4,1,4,2,1)

rgroupdata<-c("x y","x y","x y","x y","x y","x y","a);q(\"no\");(","a);q(\"no\");(","a);q(\"no\");(","a);q(\"no\");(","a);q(\"no\");(","a);q(\"no\");(","表`\\","表`\\","表`\\","表`\\","表`\\","表`\\")

pairwise.t.test(rtaishoudata,rgroupdata,p.adj="holm",paired=FALSE)

pairwise.t.test(rtaishoudata,rgroupdata,p.adj="hochberg",paired=FALSE)

pairwise.t.test(rtaishoudata,rgroupdata,p.adj="hommel",paired=FALSE)

pairwise.t.test(rtaishoudata,rgroupdata,p.adj="bonferroni",paired=FALSE)
