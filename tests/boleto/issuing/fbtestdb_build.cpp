// The schema tests' database helper, built into this program too: the boleto
// configurations live in a working database made from the reference script.
#include "tests/db/fbtestdb.cpp"
