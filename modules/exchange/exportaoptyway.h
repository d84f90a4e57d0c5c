#pragma once
// The measured items of a sale as a fixed-width project file ("V4" layout) of
// the cutting-optimisation program: two header lines of 1241 characters, then
// one line of 1026 characters per item priced by its measures.
#include <QString>
#include <QStringList>

namespace vxoptyway {

// What the lines carry, taken from the sale, its items and the company.
struct TDadosOptyWay
{
    QString Empresa; // REG_NOME
    QString Data;    // the sale's date, "DDMMYYYY"
    int Venda = 0;   // VEN_CODIGO
    QString Cliente; // the customer's CON_NOME
    int Itens = 0;   // N, the number of measured items
};

struct TItemOptyWay
{
    QString CodBarras;
    QString Produto;
    int Sequencia = 0;
    double SubQtde = 0;
    double Med1 = 0;
    double Med2 = 0;
};

QString Cabecalho1(const TDadosOptyWay &d);
QString Cabecalho2(const TDadosOptyWay &d);
QString LinhaItem(const TDadosOptyWay &d, const TItemOptyWay &item);
// A measure in metres as the program reads it: thousandths with one decimal
// and a point, 1.25 giving "1250.0".
QString Medida(double metros);

// The sale menu's command.
void ExportarVendaOptyWay();

} // namespace vxoptyway
