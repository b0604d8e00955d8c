library(testthat)
library(quillane)

test_check("quillane")
