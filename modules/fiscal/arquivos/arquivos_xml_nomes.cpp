/*
 * Turns one row of the XML archive into the relative folder and file name under which it is
 * written to disk. Two constant tables drive the result: the document kind gives the outer folder,
 * prefix and suffix, and the operation gives the inner folder and the form of the name. The
 * functions in arquivosxml work on a row passed in as a value, while the global ones first copy
 * the dataset's current row, so the dataset must already stand on the wanted record. An operation
 * outside the table gives an empty folder and name, which callers must take as "no file".
 */
#include "arquivos_xml_nomes.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "vx_string.h"

#include "platform/rtl/formatsettings.h"

#include <QStringList>

#include <iterator>

namespace {

// Name parts of a document kind; a kind outside the table has none.
struct TNomeTipoXML
{
    const char *tipo;
    const char *pasta;
    const char *prefixo;
    const char *sufixo;
    const char *sufixoCancelamento;
};

// For key digits 3512 a "SAT CF-e" document becomes "AD3512.xml" and its cancellation
// "AD3512-canc.xml"; an "NF-e" gives "3512-nfe.xml" and "3512-nfe-cancelamento.xml".
constexpr TNomeTipoXML kNomesTipoXML[] = {
    {"NF-e", "NFE/", "", "-nfe", "-cancelamento"},
    {"NFC-e", "NFCE/", "", "-nfe", "-cancelamento"},
    {"MDF-e", "MDFE/", "", "-mdfe", "-cancelamento"},
    {"SAT CF-e", "SAT/", "AD", "", "-canc"},
};

enum TNomeOperacaoXML { noDocumento, noCancelamento, noEvento, noNenhum };

// Folder and name form of an operation, by its code in the archive (the
// names come from XML_NomeOperacao); any other operation has neither.
struct TPastaOperacaoXML
{
    TOperacaoXML codigo;
    const char *pasta;
    TNomeOperacaoXML nome;
};

// Both cancellation codes share folder and name form, so two such rows of one kind and key end up
// on the same path.
constexpr TPastaOperacaoXML kPastasOperacaoXML[] = {
    {opxGerar, "TRANSMITIDOS/", noDocumento},
    {opxCancelar, "CANCELADOS/", noCancelamento},
    {opxCancelarSubstituicao, "CANCELADOS/", noCancelamento},
    {opxEncerrar, "ENCERRADOS/", noEvento},
    {opxInutilizar, "INUTILIZADOS/", noEvento},
    {opxCartaCorrecao, "CARTA_CORRECAO/", noEvento},
    {opxEPEC, "EPEC/", noEvento},
    {opxManifesto, "MANIFESTO_DESTINATARIO/", noEvento},
};

const TNomeTipoXML *nomeTipoXML(const QString &tipo)
{
    for (const TNomeTipoXML &t : kNomesTipoXML)
        if (tipo == QLatin1String(t.tipo))
            return &t;
    return nullptr;
}

// The stored operation text must equal the name from XML_NomeOperacao exactly, case included. The
// pointer refers to the constant table and needs no release.
const TPastaOperacaoXML *pastaOperacaoXML(const QString &operacao)
{
    for (const TPastaOperacaoXML &o : kPastasOperacaoXML)
        if (operacao == XML_NomeOperacao(o.codigo))
            return &o;
    return nullptr;
}

// "-procEvento" + the suffix without its "-" and with its first letter
// upper-cased ("-nfe" gives "-procEventoNfe"); empty for an empty suffix.
QString sufixoEventoXML(const QString &sufixo)
{
    QString s = sufixo.startsWith(QLatin1Char('-')) ? sufixo.mid(1) : sufixo;
    // Must come before s[0], which an empty string doesn't have.
    if (s.isEmpty())
        return {};
    s[0] = s[0].toUpper();
    return QStringLiteral("-procEvento") + s;
}

bool ehLetraIdXML(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

// The value of the first attribute named exactly "Id" in the XML's bytes;
// empty when there is none.
QByteArray primeiroIdXML(const QByteArray &xml)
{
    qsizetype de = 0;
    while (true) {
        const qsizetype i = xml.indexOf("Id", de);
        if (i < 0)
            return {};
        // Moving on before the tests lets each "continue" resume after the rejected match, so the
        // loop always advances.
        de = i + 2;
        // A whole attribute name: a blank before it, "=" after it (blanks allowed).
        if (i == 0 || !(xml[i - 1] == ' ' || xml[i - 1] == '\t' || xml[i - 1] == '\n' || xml[i - 1] == '\r'))
            continue;
        // A name character right after "Id" means a longer attribute name, such as "IdLote".
        qsizetype j = i + 2;
        if (j < xml.size() && ehLetraIdXML(xml[j]))
            continue;
        while (j < xml.size() && (xml[j] == ' ' || xml[j] == '\t' || xml[j] == '\n' || xml[j] == '\r'))
            ++j;
        if (j >= xml.size() || xml[j] != '=')
            continue;
        ++j;
        while (j < xml.size() && (xml[j] == ' ' || xml[j] == '\t' || xml[j] == '\n' || xml[j] == '\r'))
            ++j;
        if (j >= xml.size() || (xml[j] != '"' && xml[j] != '\''))
            continue;
        const char aspa = xml[j];
        // Only the same kind of quote closes the value, so the other kind may occur inside it.
        const qsizetype fim = xml.indexOf(aspa, j + 1);
        if (fim < 0)
            return {};
        return xml.mid(j + 1, fim - j - 1);
    }
}

} // namespace

namespace arquivosxml {

TLinhaArquivoXML LinhaAtual()
{
    vxdb::DataSet &xml = BibFiscalLinha(BibFiscalDM().XML);
    const auto texto = [&xml](const char *campo) { return xml.FieldByName(QLatin1String(campo)).AsString(); };
    // The values fill the struct by position, so their order must follow its fields.
    return {texto("XML_TIPO"), texto("XML_OPERA"), texto("XML_CHAVE"), texto("XML_UUID"),
            xml.FieldByName(QStringLiteral("XML_DADOS")).AsBytes()};
}

// Prefers the digits of the XML's Id: "ID1101" gives "1101". Otherwise key digits 3512 and UUID
// "{a1b2-c3d4-e5}" give "3512-a1b2c3d4", and a key without digits leaves just the UUID part.
QString IdArquivo(const TLinhaArquivoXML &linha)
{
    QString id;
    for (const char c : primeiroIdXML(linha.Dados))
        if (c >= '0' && c <= '9')
            id += QLatin1Char(c);
    if (!id.isEmpty())
        return id;
    QString uuid;
    for (const QChar c : linha.Uuid)
        if (uuid.size() < 8 && c.unicode() < 128 && c.isLetterOrNumber())
            uuid += c;
    const QString chave = ExtractNumbers(linha.Chave);
    return chave.isEmpty() ? uuid : chave + QLatin1Char('-') + uuid;
}

QString NomeArquivo(const TLinhaArquivoXML &linha, bool pdf)
{
    const TPastaOperacaoXML *operacao = pastaOperacaoXML(linha.Operacao);
    if (!operacao)
        return {};
    const TNomeTipoXML *tipo = nomeTipoXML(linha.Tipo);
    const QString prefixo = tipo ? QLatin1String(tipo->prefixo) : QLatin1String();
    const QString sufixo = tipo ? QLatin1String(tipo->sufixo) : QLatin1String();
    const QString extensao = pdf ? QStringLiteral(".pdf") : QStringLiteral(".xml");
    QString raiz;
    switch (operacao->nome) {
    case noDocumento:
    case noCancelamento: {
        const QString chave = ExtractNumbers(linha.Chave);
        // Without key digits, different rows would share a name made of prefix and suffix alone.
        if (chave.isEmpty())
            return {};
        raiz = prefixo + chave + sufixo;
        if (operacao->nome == noCancelamento && tipo)
            raiz += QLatin1String(tipo->sufixoCancelamento);
        break;
    }
    case noEvento:
        raiz = IdArquivo(linha);
        if (raiz.isEmpty())
            return {};
        // Id digits 99 give "99-procEventoMdfe" for an "MDF-e", but plain "99" for a "SAT CF-e",
        // whose suffix is empty.
        raiz += sufixoEventoXML(sufixo);
        break;
    case noNenhum:
        return {};
    }
    return raiz + extensao;
}

// The result ends in "/", as in "NFE/TRANSMITIDOS/", so a file name can be appended directly. An
// unknown kind leaves the operation's folder alone.
QString PastaArquivo(const TLinhaArquivoXML &linha)
{
    const TPastaOperacaoXML *operacao = pastaOperacaoXML(linha.Operacao);
    if (!operacao)
        return {};
    const TNomeTipoXML *tipo = nomeTipoXML(linha.Tipo);
    return (tipo ? QLatin1String(tipo->pasta) : QLatin1String()) + QLatin1String(operacao->pasta);
}

} // namespace arquivosxml

QString NomeArquivoXML(bool pdf)
{
    return arquivosxml::NomeArquivo(arquivosxml::LinhaAtual(), pdf);
}

QString PastaArquivoXML()
{
    return arquivosxml::PastaArquivo(arquivosxml::LinhaAtual());
}

QString IdArquivoXML()
{
    return arquivosxml::IdArquivo(arquivosxml::LinhaAtual());
}

QString ListaMeses(bool nomes)
{
    QStringList meses;
    const rtl::TFormatSettings &fs = rtl::FormatSettings();
    for (int m = 0; m < 12; ++m)
        meses << (nomes ? fs.LongMonthNames[std::size_t(m)].toUpper() : QString::number(m + 1));
    return meses.join(QLatin1Char('\n'));
}
