// The schema tests' database helper, built into this program too: the
// application tests run on a working database made from the reference script.
#include "tests/db/fbtestdb.cpp"
