#pragma once
// The big store of the start-up benchmarks (100,000 products, 50,000
// customers, a year of sales and cash-book entries) and the statements an
// ordinary start of the program runs on it, shared by the in-process start
// bench and the one that starts the program's executable.
#include <QStringList>

#include <cstddef>
#include <vector>

namespace inicioloja {

// Makes the store at `path` (a new file). Returns the error, empty when it worked.
QString Make(const QString &path);

// The statements of an ordinary start, from the connection to the main
// window with its alerts and favourites, in order.
extern const char *const kInstrucoes[];
extern const std::size_t kQuantas;

// The middle value (the mean of the two middle ones for an even count).
double Mediana(std::vector<double> v);

} // namespace inicioloja
