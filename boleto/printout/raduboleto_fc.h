#pragma once
// Base of the components that render the titles of a boleto component as
// printed slips, PDF, HTML or JPG: the print settings, the logo and file-name
// rules and the output operations. The drawing belongs to a descendant. The
// component and its renderer point at each other; whichever dies first clears
// the other's link.
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;
class TRADuBoleto;
class TRADuTitulo;

enum TRADuBolLayOut : uint8_t {
    lPadrao,
    lCarne,
    lFatura,
    lPadraoEntrega,
    lReciboTopo,
    lPadraoEntrega2,
    lFaturaDetal,
    lTermica80mm,
    lPadraoPIX,
    lPrestaServicos,
    lCarneA5,
};

enum TRADuBoletoFCFiltro : uint8_t { fiNenhum, fiPDF, fiHTML, fiJPG };

class TRADuBoletoFCClass
{
  public:
    TRADuBoletoFCClass() = default;
    virtual ~TRADuBoletoFCClass();
    TRADuBoletoFCClass(const TRADuBoletoFCClass &) = delete;
    TRADuBoletoFCClass &operator=(const TRADuBoletoFCClass &) = delete;

    TRADuBoleto *RADuBoleto() const { return m_boleto; }
    // Links both ways; the previous component is unlinked.
    void setRADuBoleto(TRADuBoleto *boleto);

    TRADuBolLayOut LayOut = lPadrao;
    TRADuBoletoFCFiltro Filtro = fiNenhum;
    bool MostrarPreview = true;
    bool MostrarSetup = true;
    bool MostrarProgresso = true;
    QString PrinterName;
    QString SoftwareHouse;
    bool CalcularNomeArquivoPDFIndividual = true;
    // Held for the renderer; the slips are written without a password.
    QString PdfSenha;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    QString TituloPreview;
    double MargemSuperior = 0;
    double MargemInferior = 0;
    double MargemEsquerda = 0;
    double MargemDireita = 0;
    // Supplies the logo of a bank instead of the file.
    std::function<void(QImage &logo, int banco)> OnObterLogo;
    // One title of the list for the one-title operations; -1 prints them all.
    int IndiceImprimirIndividual = -1;

    int NumCopias() const { return m_numCopias; }
    // A negative count is stored as 0.
    void setNumCopias(int valor);

    // Folder of the bank logos; until one is written, the application folder's
    // "Logos" (kept once read).
    QString DirLogo();
    // Written trimmed and without trailing separators.
    void setDirLogo(const QString &valor);

    // The output file: the folder of the written name (the application folder
    // when it has none) and its file part ("boleto" when it has none), built
    // once and kept until the next write.
    QString NomeArquivo();
    // Written trimmed; the computed name is discarded.
    void setNomeArquivo(const QString &valor);

    // Renderers override these two and call the base first: they refuse a
    // missing component, a missing stream and an empty title list.
    virtual void Imprimir();
    virtual void ImprimirStream(QIODevice *Stream);

    // PDF file of all titles, or of the one IndiceImprimirIndividual selects;
    // returns the file written.
    virtual QString GerarPDF();
    virtual QString GerarPDFTitulo(int Indice);
    virtual void GerarPDFStream(QIODevice *Stream);
    virtual void GerarPDFTituloStream(int Indice, QIODevice *Stream);
    virtual void GerarHTML();
    virtual void GerarJPG();

    // The logo file of a bank: "<DirLogo>/NNN.png" when it exists, else ".bmp".
    QString ArquivoLogo(int Banco);
    // The logo through OnObterLogo, else from the file; left empty when
    // there is no file or it holds no picture.
    void CarregarLogo(QImage &Logo, int Banco);
    // The title's acceptance letter as the bank writes it ("S" or "N").
    QString DefinirAceiteSN(const TRADuTitulo &Titulo) const;

    // The folder of the executable, with a trailing separator.
    static QString PastaAplicacao();

  private:
    friend class TRADuBoleto;
    // The file of one title: the digits of its document number after the
    // base name (or in the application folder).
    QString NomeArquivoPDFIndividual(int Indice, const QString &Base) const;
    void ConferirIndice(int Indice) const;

    TRADuBoleto *m_boleto = nullptr;
    int m_numCopias = 1;
    QString m_dirLogo;
    QString m_nomeArquivo;
    QString m_nomeArquivoCalculado;
};
