// The schema tests' database helper, built into this program as well: the
// user-control and log tests run on a database made from the reference script.
#include "tests/db/fbtestdb.cpp"
