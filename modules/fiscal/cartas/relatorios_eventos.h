#pragma once
// The printouts of a correction letter (RlCartaCorrecao) and of a number
// voiding (RlNotaInutiliza): built from the values they show, so the routines
// that fill them and the tests that read them share one layout.
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace vxreport {
class Report;
struct PreparedReport;
} // namespace vxreport

// One party of a note as the printouts show it.
struct TParteImpressa
{
    QString nome, cnpj, ie, endereco, cep, bairro, municipio, fone;
};

struct TCartaImpressa
{
    int modelo = 55;
    int serie = 0;
    int numero = 0;
    QDateTime emissao;
    QString chave; // the 44 digits
    TParteImpressa emitente, destinatario;
    QString orgao;
    bool homologacao = false;
    QString status;    // "135 - Evento registrado"
    QString protocolo; // "protocol - DD/MM/YYYY - HH:NN:SS"
    int sequencia = 0;
    QString correcao;
    QString condicoes;
};

struct TInutilizacaoImpressa
{
    TParteImpressa emitente;
    QString orgao;
    bool homologacao = false;
    int ano = 0, modelo = 0, serie = 0, inicio = 0, fim = 0;
    QString status, protocolo, justificativa;
};

std::unique_ptr<vxreport::Report> RlCartaCorrecao(const TCartaImpressa &c);
std::unique_ptr<vxreport::Report> RlNotaInutiliza(const TInutilizacaoImpressa &i);

// "street, number, complement" as the printouts join an address; the
// street blank gives an empty text.
QString EnderecoImpresso(const QString &rua, const QString &numero, const QString &complemento);
// The postal code as eight digits with a point before the third and the
// sixth digit: "80.010.000".
QString CEPImpresso(int cep);

// Shows the report in the preview. With naImpressoraFiscal its printing
// starts on the printer of section CUPOM_FISCAL, key IMPRESSORA of the
// workstation's print settings, when the system has a printer of exactly
// that name.
void ImprimirRelatorioEvento(vxreport::Report &relatorio, bool naImpressoraFiscal);
