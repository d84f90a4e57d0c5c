#pragma once
// What the service-order documents share: the order, customer and items of
// the main data module positioned for the document and closed again however
// it ends, the terms text, the print question, and the common pieces of the
// receipts (header, customer block, terms and signatures, end).
#include <QString>

#include <functional>

namespace vxdb {
class DataSet;
}

namespace documentoos {

// One document's place in the frame.
struct TDocumentoOS
{
    const char *rotina;        // for the trace
    bool portaoVenda;          // stops unless asked or "VEN" prints
    bool forcaPassada;         // the force flag reaches the question
    const char *pergunta;      // the print question
    const char *colunaTermos;  // CFG's terms column
    const char *condicaoItens; // OSI's condition, :CODIGO the order
    bool sempreReabreItens;    // the visit: OSI always reopened (and closed)
};

extern const TDocumentoOS kChamado;
extern const TDocumentoOS kVisita;
extern const TDocumentoOS kOrcamento;
extern const TDocumentoOS kComprovante;
extern const TDocumentoOS kFinal;

// What a document's layout reads besides the datasets.
struct TContextoOS
{
    QString termos; // the terms text as stored, or empty
    bool meiaFolha = false;
    int modeloVenda = 1;     // GERAL/MODELOVENDA
    bool consumidor = false; // the order's customer is the default consumer
};

using TLayoutOS = std::function<void(const TContextoOS &)>;

// Positions the datasets, asks, prints the receipt or the sheet and closes
// what it reopened (also after a refusal or an error, which propagates).
void ImprimirDocumentoOS(const TDocumentoOS &doc, int ordem, bool forcarPergunta, const TLayoutOS &cupom,
                         const TLayoutOS &folha);

// Field texts and values, by name.
QString textoOS(vxdb::DataSet &ds, const char *nome);
int inteiroOS(vxdb::DataSet &ds, const char *nome);
// Money as the currency format prints it ("R$ 1.234,50").
QString moedaTextoOS(vxdb::DataSet &ds, const char *nome);

// A date and time pair of OSE as "DD/MM/YYYY - HH:NN" (the time as 00:00
// when not set); empty when the date is not set.
QString dataHoraOS(const char *data, const char *hora);
// The pair when its time is set (00:00 reads as not set), else the date
// alone; empty when the date is not set.
QString dataOuDataHoraOS(const char *data, const char *hora);
// The sheets' date text: the pair when the time is stored (00:00 counts),
// else the date alone; empty when the date is not set.
QString dataFolhaOS(const char *data, const char *hora);

// The customer's telephones, two blanks apart, trimmed.
QString fonesOS();

// ---- receipt pieces ----
// Standard receipt, company header, title, bar code and number line.
void CabecalhoCupomOS(const QString &titulo);
// The customer's address lines, for a customer other than the consumer on
// MODELOVENDA 1 or 2.
void ClienteCupomOS(const TContextoOS &c);
// The terms text as one line and a blank line, when not blank.
void TermosCupomOS(const TContextoOS &c);
// Customer's and technician's signatures on MODELOVENDA 1 or 3; with
// linhaEntre a blank line between them.
void AssinaturasCupomOS(const TContextoOS &c, bool linhaEntre = false);
// cupom_end with the preview of CUPOM_TODOS/PREVIEW.
void EncerraCupomOS();
// Terms, signatures and end.
void FimCupomOS(const TContextoOS &c);

} // namespace documentoos
