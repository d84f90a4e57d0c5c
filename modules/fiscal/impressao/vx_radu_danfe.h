#pragma once
// The DANFE of a loaded NF-e printed or written as PDF: a DANFE printer of
// the fiscal library made and linked to the component for one print only,
// set up as the store prints its notes, and the program's own two DANFE
// forms (portrait and simplified) shown in the program's report preview.
// Nothing here traces itself: the routines that call it do.
#include "radunfedanferlretrato.h"
#include "radunfedanferlsimplificado.h"

#include <QString>

class TNFe;
class TRADuNFe;

// The receipt printer's paper of section CUPOM_FISCAL of "impressao.ini",
// in millimetres, that the simplified DANFE prints on. Kept between prints:
// a key missing from the file keeps the value in force.
struct TVXPapelDANFeSimplificado
{
    double Largura = 76;
    double Inferior = 10;
    double Esquerda = 0;
    double Direita = 0;
};
TVXPapelDANFeSimplificado &PapelDANFeSimplificado();
// Reads the four keys of the file into PapelDANFeSimplificado().
void LerPapelDANFeSimplificado(const QString &arquivoIni);

// Selects for the report the printer of that index in the system's list; a
// negative index or one past the list keeps the report's printer.
void radu_escolherimpressora(TDFeRelatorio &relatorio, int impressora);

// The portrait DANFE with the volume weights written without needless zeros.
class TVXDANFe : public TfrlDANFeRLRetrato
{
  public:
    TVXDANFe();

    // The e-mail address the preview offers.
    QString EmailDestino;

    // Shows the note in the report preview (modal), on the printer of that
    // index when it is 0 or more.
    void Visualizar(TRADuNFeDANFeRL *danfe, TNFe *nfe, int impressora);
    // The form's label of that name in the transport band; none when the
    // band has no label of that name.
    vxreport::Label *BuscarRotuloTransp(const QString &nome) const;

  protected:
    // After the layout's own preparation: each volume's weights ",0.###".
    void AntesDeImprimir();

  private:
    std::function<void(vxreport::Report &)> m_antesBase;
};

// The simplified DANFE on the receipt printer's paper.
class TVXDANFeSimplificado : public TfrlDANFeRLSimplificado
{
  public:
    TVXDANFeSimplificado();

    QString EmailDestino;

    void Visualizar(TRADuNFeDANFeRL *danfe, TNFe *nfe, int impressora);

    // The page the paper gives: margins of 0 become 1, and a printable width
    // under 70 widens the paper to the margins + 70. Millimetres.
    static TVXPapelDANFeSimplificado Pagina(const TVXPapelDANFeSimplificado &papel);

  protected:
    void AntesDeImprimir();

  private:
    std::function<void(vxreport::Report &)> m_antesBase;
};

// Prints (preview) or writes as PDF the DANFE of the component's first note.
// No component: nothing. No note: the error "Nenhuma NF-e carregada para
// imprimir o DANFE!". The logo is used only when its file exists. A PDF is
// written to the file given (its folder is made when missing). The printer
// made for the print is unlinked and freed on every way out.
void radu_imprimirdanfe(const QString &logo, const QString &arquivoPdf, const QString &protocolo,
                        bool simplificado, int impressora, TRADuNFe *nfe, bool cancelada,
                        const QString &email);

// The data module's NF-e component for a print routine that takes a note's
// XML: a non-blank XML replaces the notes it holds, a blank one keeps them.
// Null before the start-up made the component.
TRADuNFe *NFeParaImprimir(const QString &xml);

// Points the fiscal library's previews (DANFE, DAMDFE and manifest events)
// at the program's report preview and
// registers the print routine "radu_imprimirdanfe" (see the .cpp).
void InstallImpressaoFiscal();
