#pragma once
// Reading metrics from XML. One property table per metric kind serves both
// the catalogue of data cases (compiled into the program as a resource) and
// the per-installation field-override file "datacase.xml". Element names are
// the metrics' property names; the format is described in
// docs/datacase-catalogue.md.
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vxdb {
class DataSet;
class Database;
class Transaction;
} // namespace vxdb

class TFormMetric;
class TFormMetrics;

namespace vxmetricxml {

// An XML document that is not well-formed, holds a document type
// declaration, or breaks the catalogue format.
class EMetricXml : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

// Resolves the component names a catalogue uses (data sources, the lookups'
// database and transaction). A name that resolves to nothing is an error; an
// empty name leaves the component unset.
struct Bindings
{
    std::function<vxdb::DataSet *(const QString &name)> dataSet;
    std::function<vxdb::Database *(const QString &name)> database;
    std::function<vxdb::Transaction *(const QString &name)> transaction;
};

// Appends the cases of a catalogue document to the collection. A field
// metric without a data source of its own takes its case's. The document is
// read as it streams: after an error the collection may hold the cases read
// before it (the program ends on a faulty catalogue).
void loadCatalogue(TFormMetrics &catalogue, const QByteArray &xml, const Bindings &bindings,
                   const QString &sourceName);
// Same, from a file (a Qt resource path such as ":/datacase/catalogue.xml"
// works too).
void loadCatalogueFile(TFormMetrics &catalogue, const QString &fileName, const Bindings &bindings);

// Applies the rows of a field-override document to the field metrics of one
// case (root FORMULARIO; other roots change nothing).
void applyFieldOverrides(TFormMetric &formMetric, const QByteArray &xml, const QString &sourceName);
void applyFieldOverrides(TFormMetric &formMetric, const QString &fileName);

} // namespace vxmetricxml
