/*
 * Wraps the virtual Imprimir() and ImprimirStream() in the output operations for PDF, HTML and
 * JPG. An operation settles the file name, saves the settings in a guard object, switches them to
 * the wanted filter without preview or setup, and calls the print method; the guard restores them
 * on return or exception. The base print methods just refuse missing prerequisites, so a renderer
 * calls them before drawing. The rest keeps the two-way link with the boleto component and finds
 * the bank logos.
 */
#include "raduboleto_fc.h"

#include "raduboleto.h"

#include "framework/vx_string.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

bool Separador(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QString ComSeparador(const QString &pasta)
{
    const QString p = pasta.trimmed();
    if (!p.isEmpty() && Separador(p.back()))
        return p;
    return p + QLatin1Char('/');
}

QString SemSeparador(const QString &pasta)
{
    QString p = pasta.trimmed();
    while (!p.isEmpty() && Separador(p.back()))
        p.chop(1);
    return p;
}

// Index of the first character after the last separator: 5 for "C:/x/bol.pdf", 0 without a
// separator, and the length when the name ends in one.
int InicioArquivo(const QString &nome)
{
    int i = nome.size();
    while (i > 0 && !Separador(nome[i - 1]))
        --i;
    return i;
}

// The name with another extension: the one of its file part replaced, or added.
QString TrocarExtensao(const QString &nome, const QString &extensao)
{
    const int inicio = InicioArquivo(nome);
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    // A dot ahead of the file part belongs to a folder. In "/a.b/bol" the last dot is at 2 and the
    // file part starts at 5, so the extension is appended; no dot gives -1 and ends the same way.
    if (ponto >= inicio)
        return nome.left(ponto) + extensao;
    return nome + extensao;
}

// Puts back the settings an output operation changes for its call, also when
// the print raises.
class TGuardaConfiguracao
{
  public:
    // Copies the settings on construction, so it must be created before the first of them is
    // changed.
    explicit TGuardaConfiguracao(TRADuBoletoFCClass &fc)
        : m_fc(fc), m_filtro(fc.Filtro), m_preview(fc.MostrarPreview), m_setup(fc.MostrarSetup),
          m_impressora(fc.PrinterName)
    {
    }
    ~TGuardaConfiguracao()
    {
        m_fc.Filtro = m_filtro;
        m_fc.MostrarPreview = m_preview;
        m_fc.MostrarSetup = m_setup;
        m_fc.PrinterName = m_impressora;
    }
    // A copy would write the saved settings back a second time.
    TGuardaConfiguracao(const TGuardaConfiguracao &) = delete;
    TGuardaConfiguracao &operator=(const TGuardaConfiguracao &) = delete;

  private:
    TRADuBoletoFCClass &m_fc;
    TRADuBoletoFCFiltro m_filtro;
    bool m_preview;
    bool m_setup;
    QString m_impressora;
};

// Puts a value in an index for the length of a scope; the old one returns on normal exit and on
// exception. The index is held by reference and must outlive the guard.
class TGuardaIndice
{
  public:
    TGuardaIndice(int &indice, int valor) : m_indice(indice), m_anterior(indice) { indice = valor; }
    ~TGuardaIndice() { m_indice = m_anterior; }
    TGuardaIndice(const TGuardaIndice &) = delete;
    TGuardaIndice &operator=(const TGuardaIndice &) = delete;

  private:
    int &m_indice;
    int m_anterior;
};

[[noreturn]] void SemComponente()
{
    throw ERADuBoletoException(QStringLiteral("Componente não está associado a RADuBoleto"));
}

[[noreturn]] void ListaVazia()
{
    throw ERADuBoletoException(QStringLiteral("Lista de Boletos está vazia"));
}

[[noreturn]] void SemNomeArquivo()
{
    throw ERADuBoletoException(QStringLiteral("NomeArquivo não especificado"));
}

} // namespace

TRADuBoletoFCClass::~TRADuBoletoFCClass()
{
    setRADuBoleto(nullptr);
}

void TRADuBoletoFCClass::setRADuBoleto(TRADuBoleto *boleto)
{
    if (boleto == m_boleto)
        return;
    TRADuBoleto *anterior = m_boleto;
    // The new link is stored before the other side is called, so a call back into this setter with
    // the same component ends at the test above.
    m_boleto = boleto;
    if (anterior && anterior->m_fc == this)
        anterior->setRADuBoletoFC(nullptr);
    if (m_boleto && m_boleto->m_fc != this)
        m_boleto->setRADuBoletoFC(this);
}

QString TRADuBoletoFCClass::PastaAplicacao()
{
    return ComSeparador(QCoreApplication::applicationDirPath());
}

void TRADuBoletoFCClass::setNumCopias(int valor)
{
    m_numCopias = valor < 0 ? 0 : valor;
}

QString TRADuBoletoFCClass::DirLogo()
{
    if (m_dirLogo.isEmpty())
        m_dirLogo = PastaAplicacao() + QStringLiteral("Logos");
    return m_dirLogo;
}

void TRADuBoletoFCClass::setDirLogo(const QString &valor)
{
    // An empty value, or one made of separators alone, is stored empty and brings back the
    // application's "Logos" on the next read.
    m_dirLogo = SemSeparador(valor);
}

QString TRADuBoletoFCClass::NomeArquivo()
{
    if (m_nomeArquivoCalculado.isEmpty()) {
        // "out/bol" splits into "out/" and "bol"; "out/" alone becomes "out/boleto".
        const int inicio = InicioArquivo(m_nomeArquivo);
        QString pasta = m_nomeArquivo.left(inicio);
        QString arquivo = m_nomeArquivo.mid(inicio);
        if (pasta.isEmpty())
            pasta = PastaAplicacao();
        if (arquivo.isEmpty())
            arquivo = QStringLiteral("boleto");
        m_nomeArquivoCalculado = (ComSeparador(pasta) + arquivo).trimmed();
    }
    return m_nomeArquivoCalculado;
}

void TRADuBoletoFCClass::setNomeArquivo(const QString &valor)
{
    m_nomeArquivo = valor.trimmed();
    m_nomeArquivoCalculado.clear();
}

void TRADuBoletoFCClass::Imprimir()
{
    if (!m_boleto)
        SemComponente();
    if (m_boleto->ListadeBoletos().Count() == 0)
        ListaVazia();
}

void TRADuBoletoFCClass::ImprimirStream(QIODevice *Stream)
{
    if (!m_boleto)
        SemComponente();
    if (!Stream)
        throw ERADuBoletoException(QStringLiteral("Stream não pode ser nulo"));
    if (m_boleto->ListadeBoletos().Count() == 0)
        ListaVazia();
}

void TRADuBoletoFCClass::ConferirIndice(int Indice) const
{
    // Tests the upper bound alone: callers pass an index they have found to be 0 or more, with
    // m_boleto set.
    if (Indice >= m_boleto->ListadeBoletos().Count())
        throw ERADuBoletoException(
            QStringLiteral("Boleto de índice %1 não existe na lista de boletos").arg(Indice));
}

QString TRADuBoletoFCClass::NomeArquivoPDFIndividual(int Indice, const QString &Base) const
{
    // Only the digits: a document number such as "NF-123/1" must not reach
    // another folder through its slashes.
    const QString digitos = ExtractNumbers(m_boleto->ListadeBoletos()[Indice].NumeroDocumento);
    // With base "out/bol.pdf" and document "NF-123/1" the result is "out/bol_1231.pdf".
    if (Base.isEmpty())
        return PastaAplicacao() + digitos + QStringLiteral(".pdf");
    return TrocarExtensao(Base, QString()) + QLatin1Char('_') + digitos + QStringLiteral(".pdf");
}

QString TRADuBoletoFCClass::GerarPDF()
{
    if (NomeArquivo().isEmpty())
        SemNomeArquivo();
    if (!m_boleto)
        SemComponente();
    const QString nomeAnterior = NomeArquivo();
    const bool individual = IndiceImprimirIndividual >= 0 && CalcularNomeArquivoPDFIndividual;
    TGuardaConfiguracao guarda(*this);
    Filtro = fiPDF;
    MostrarPreview = false;
    MostrarSetup = false;
    PrinterName.clear();
    // Tested ahead of the index, so an empty list is reported as empty and not as a wrong index.
    if (m_boleto->ListadeBoletos().Count() == 0)
        ListaVazia();
    if (IndiceImprimirIndividual >= 0)
        ConferirIndice(IndiceImprimirIndividual);
    if (!individual) {
        // Without a name of its own, a selected title is written with all the
        // others under the common name.
        const TGuardaIndice todos(IndiceImprimirIndividual, -1);
        // The name keeps its .pdf extension after the call, unlike the one-title name below.
        setNomeArquivo(TrocarExtensao(NomeArquivo(), QStringLiteral(".pdf")));
        Imprimir();
        return NomeArquivo();
    }
    // The one-title name is in force for this call only, also when the print raises.
    struct TVoltaNome
    {
        TRADuBoletoFCClass &fc;
        // Refers to nomeAnterior, which is declared earlier and therefore still exists when this
        // destructor runs.
        const QString &nome;
        ~TVoltaNome() { fc.setNomeArquivo(nome); }
    };
    setNomeArquivo(NomeArquivoPDFIndividual(IndiceImprimirIndividual, nomeAnterior));
    const TVoltaNome volta{*this, nomeAnterior};
    Imprimir();
    // The returned copy is made before `volta` is destroyed, so the caller gets the one-title name
    // although the common one is back in force.
    return NomeArquivo();
}

QString TRADuBoletoFCClass::GerarPDFTitulo(int Indice)
{
    // A negative Indice selects no title, and GerarPDF() then writes the common file.
    TGuardaIndice guarda(IndiceImprimirIndividual, Indice);
    return GerarPDF();
}

void TRADuBoletoFCClass::GerarPDFStream(QIODevice *Stream)
{
    if (!m_boleto)
        SemComponente();
    TGuardaConfiguracao guarda(*this);
    Filtro = fiPDF;
    MostrarPreview = false;
    MostrarSetup = false;
    if (IndiceImprimirIndividual >= 0)
        ConferirIndice(IndiceImprimirIndividual);
    // A null stream or an empty list is refused in here; the guard then restores the settings as
    // the exception passes.
    ImprimirStream(Stream);
}

void TRADuBoletoFCClass::GerarPDFTituloStream(int Indice, QIODevice *Stream)
{
    TGuardaIndice guarda(IndiceImprimirIndividual, Indice);
    GerarPDFStream(Stream);
}

void TRADuBoletoFCClass::GerarHTML()
{
    if (NomeArquivo().isEmpty())
        SemNomeArquivo();
    // The guard does not cover the file name: the .html extension stays after the call.
    setNomeArquivo(TrocarExtensao(NomeArquivo(), QStringLiteral(".html")));
    TGuardaConfiguracao guarda(*this);
    Filtro = fiHTML;
    MostrarPreview = false;
    MostrarSetup = false;
    PrinterName.clear();
    Imprimir();
}

void TRADuBoletoFCClass::GerarJPG()
{
    if (NomeArquivo().isEmpty())
        SemNomeArquivo();
    setNomeArquivo(TrocarExtensao(NomeArquivo(), QStringLiteral(".jpg")));
    // Created after the name is changed, so the .jpg name remains while filter, dialogs and
    // printer are restored.
    TGuardaConfiguracao guarda(*this);
    Filtro = fiJPG;
    MostrarPreview = false;
    MostrarSetup = false;
    PrinterName.clear();
    Imprimir();
}

QString TRADuBoletoFCClass::ArquivoLogo(int Banco)
{
    // Bank 33 gives the base name "033". The .bmp name is returned without a look at the disk, so
    // CarregarLogo() tests for the file itself.
    const QString base = ComSeparador(DirLogo()) + QStringLiteral("%1").arg(Banco, 3, 10, QLatin1Char('0'));
    const QString png = base + QStringLiteral(".png");
    if (QFileInfo::exists(png))
        return png;
    return base + QStringLiteral(".bmp");
}

void TRADuBoletoFCClass::CarregarLogo(QImage &Logo, int Banco)
{
    // A handler replaces the file lookup entirely, even when it leaves Logo as it was.
    if (OnObterLogo) {
        OnObterLogo(Logo, Banco);
        return;
    }
    const QString arquivo = ArquivoLogo(Banco);
    if (!QFileInfo::exists(arquivo) || !Logo.load(arquivo))
        Logo = QImage();
}

QString TRADuBoletoFCClass::DefinirAceiteSN(const TRADuTitulo &Titulo) const
{
    if (!m_boleto)
        SemComponente();
    return m_boleto->Banco().BancoClass().DefinirAceiteSN(Titulo);
}
