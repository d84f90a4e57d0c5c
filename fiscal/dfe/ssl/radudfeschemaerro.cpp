/*
 * Turns one English validation message of libxml2 into a line of Portuguese text. CampoErroSchema
 * splits the message with a regular expression into element, optional attribute and complaint;
 * descricaoDe looks the element up in a fixed table, and problema translates the complaint.
 * ComCampoErroSchema puts that line before a larger message. Only constant tables and compiled
 * expressions outlive a call, and text of an unknown shape leads to a general sentence or an empty
 * result, not to an exception.
 */
#include "radudfeschemaerro.h"

#include <QRegularExpression>
#include <QStringList>

#include <iterator>

namespace dfexml {

namespace {

// The descriptions hold accented letters in UTF-8 and must be read with fromUtf8; the names are
// plain ASCII.
struct Campo
{
    const char *nome;
    const char *descricao;
};

// The fields the schema most often complains about in an NF-e or NFC-e.
constexpr Campo kCampos[] = {
    {"NFe", "nota fiscal"},
    {"infNFe", "informações da nota"},
    {"ide", "identificação da nota"},
    {"cUF", "código da UF"},
    {"tpAmb", "tipo de ambiente"},
    {"natOp", "natureza da operação"},
    {"mod", "modelo do documento"},
    {"serie", "série"},
    {"nNF", "número da nota"},
    {"dhEmi", "data e hora de emissão"},
    {"dhSaiEnt", "data e hora de saída/entrada"},
    {"tpEmis", "tipo de emissão"},
    {"idDest", "destino da operação"},
    {"finNFe", "finalidade da nota"},
    {"indFinal", "consumidor final"},
    {"indPres", "presença do comprador"},
    {"cMunFG", "município do fato gerador"},
    {"NFref", "documento referenciado"},
    {"emit", "emitente"},
    {"enderEmit", "endereço do emitente"},
    {"CRT", "regime tributário do emitente"},
    {"dest", "destinatário"},
    {"enderDest", "endereço do destinatário"},
    {"indIEDest", "indicador da IE do destinatário"},
    {"CNPJ", "CNPJ"},
    {"CPF", "CPF"},
    {"IE", "inscrição estadual"},
    {"xNome", "nome ou razão social"},
    {"xFant", "nome fantasia"},
    {"xLgr", "logradouro"},
    {"nro", "número do endereço"},
    {"xBairro", "bairro"},
    {"cMun", "código do município"},
    {"xMun", "município"},
    {"UF", "UF"},
    {"CEP", "CEP"},
    {"fone", "telefone"},
    {"email", "e-mail"},
    {"det", "item da nota"},
    {"prod", "produto do item"},
    {"cProd", "código do produto"},
    {"cEAN", "GTIN do produto"},
    {"cEANTrib", "GTIN da unidade tributável"},
    {"xProd", "descrição do produto"},
    {"NCM", "código NCM do produto"},
    {"CEST", "código CEST do produto"},
    {"CFOP", "código fiscal de operação"},
    {"uCom", "unidade comercial"},
    {"qCom", "quantidade comercial"},
    {"vUnCom", "valor unitário de comercialização"},
    {"vProd", "valor total do produto"},
    {"uTrib", "unidade tributável"},
    {"qTrib", "quantidade tributável"},
    {"vUnTrib", "valor unitário de tributação"},
    {"vDesc", "valor do desconto"},
    {"imposto", "tributos do item"},
    {"ICMS", "ICMS do item"},
    {"orig", "origem da mercadoria"},
    {"CST", "situação tributária"},
    {"CSOSN", "situação da operação no Simples Nacional"},
    {"IPI", "IPI do item"},
    {"PIS", "PIS do item"},
    {"COFINS", "COFINS do item"},
    {"total", "totais da nota"},
    {"ICMSTot", "totais do ICMS"},
    {"vNF", "valor total da nota"},
    {"transp", "transporte"},
    {"modFrete", "modalidade do frete"},
    {"pag", "grupo de pagamento"},
    {"detPag", "detalhe do pagamento"},
    {"indPag", "indicador da forma de pagamento"},
    {"tPag", "forma de pagamento"},
    {"xPag", "descrição da forma de pagamento"},
    {"vPag", "valor do pagamento"},
    {"card", "grupo do cartão"},
    {"vTroco", "valor do troco"},
    {"infAdic", "informações adicionais"},
    {"infCpl", "informações complementares"},
    {"infRespTec", "responsável técnico"},
    {"Signature", "assinatura digital"},
};

// The search is exact and case-sensitive and knows the element's own name, not its parent: CNPJ
// gets the same description under emit and dest. The first match wins, so a second entry with the
// same name would not be reached. An unlisted name gives an empty string, and CampoErroSchema then
// leaves out the parentheses.
QString descricaoDe(const QString &nome)
{
    for (const Campo &c : kCampos)
        if (nome == QLatin1String(c.nome))
            return QString::fromUtf8(c.descricao);
    return {};
}

// "{http://www.portalfiscal.inf.br/nfe}detPag" -> "detPag".
QString semNamespace(QString nome)
{
    // Removes each braced part wherever it stands, so a text with several qualified names loses
    // all its prefixes; a name without braces is only trimmed.
    static const QRegularExpression ns(QStringLiteral("\\{[^}]*\\}"));
    return nome.remove(ns).trimmed();
}

// The elements of "Expected is ( {ns}a )." or "Expected is one of ( {ns}a, {ns}b )."
QStringList esperados(const QString &mensagem)
{
    // The lazy capture stops at the first closing parenthesis. For '( {ns}a, {ns}b )' the split
    // gives two parts, which semNamespace reduces to a and b. A message with no Expected clause
    // yields an empty list, and problema tests for that.
    static const QRegularExpression lista(QStringLiteral("Expected is (?:one of )?\\(\\s*(.*?)\\s*\\)"));
    const QRegularExpressionMatch m = lista.match(mensagem);
    if (!m.hasMatch())
        return {};
    QStringList nomes;
    for (const QString &parte : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        nomes.append(semNamespace(parte));
    return nomes;
}

// Needs at least one name: an empty list would give 'um de ' with nothing after it, so problema
// checks first. The names a and b become 'um de a, b'.
QString listaEsperados(const QStringList &nomes)
{
    return nomes.size() == 1 ? nomes.first() : QStringLiteral("um de ") + nomes.join(QStringLiteral(", "));
}

// What is wrong, in Portuguese, for the shapes of the schema validator's messages.
QString problema(const QString &mensagem)
{
    struct Forma
    {
        const char *padrao;
        const char *texto; // %1, %2: the pattern's captures
    };
    // The order matters, because the first pattern found decides the text. The entry for a facet
    // of whatever name comes last and catches what the specific ones missed, for instance a value
    // with a line break, which '.*' does not cross. A new facet entry must go above it.
    static const Forma kFacetas[] = {
        {"\\[facet 'pattern'\\] The value '(.*)' is not accepted by the pattern",
         "o valor '%1' não está no formato exigido"},
        {"\\[facet 'enumeration'\\] The value '(.*)' is not an element of the set \\{(.*)\\}",
         "o valor '%1' não está entre os permitidos (%2)"},
        {"\\[facet 'maxLength'\\] The value has a length of '(\\d+)'; this exceeds the allowed maximum "
         "length of '(\\d+)'",
         "o valor tem tamanho %1, acima do máximo de %2"},
        {"\\[facet 'minLength'\\] The value has a length of '(\\d+)'; this underruns the allowed minimum "
         "length of '(\\d+)'",
         "o valor tem tamanho %1, abaixo do mínimo de %2"},
        {"\\[facet 'length'\\] The value has a length of '(\\d+)'; this differs from the allowed length of "
         "'(\\d+)'",
         "o valor tem tamanho %1, e o exigido é %2"},
        {"\\[facet 'totalDigits'\\] The value '(.*)' has more digits than are allowed \\('(\\d+)'\\)",
         "o valor '%1' tem mais dígitos que os %2 permitidos"},
        {"\\[facet 'fractionDigits'\\] The value '(.*)' has more fractional digits than are allowed "
         "\\('(\\d+)'\\)",
         "o valor '%1' tem mais casas decimais que as %2 permitidas"},
        {"\\[facet 'minInclusive'\\] The value '(.*)' is less than the minimum value allowed \\('(.*)'\\)",
         "o valor '%1' é menor que o mínimo permitido (%2)"},
        {"\\[facet 'maxInclusive'\\] The value '(.*)' is greater than the maximum value allowed \\('(.*)'\\)",
         "o valor '%1' é maior que o máximo permitido (%2)"},
        {"'(.*)' is not a valid value of the (?:local )?(?:atomic|list|union) type",
         "o valor '%1' não é válido para o tipo do campo"},
        {"The attribute '([^']+)' is required but missing", "falta o atributo %1"},
        {"No matching global declaration available for the validation root",
         "não é o documento que o schema descreve"},
        {"\\[facet '(\\w+)'\\]", "o valor não atende à restrição %1 do schema"},
    };
    if (mensagem.contains(QLatin1String("Missing child element(s)"))) {
        const QStringList nomes = esperados(mensagem);
        if (nomes.isEmpty())
            return QStringLiteral("falta um elemento obrigatório");
        return nomes.size() == 1
                   ? QStringLiteral("falta o elemento ") + nomes.first()
                   : QStringLiteral("falta um dos elementos ") + nomes.join(QStringLiteral(", "));
    }
    if (mensagem.contains(QLatin1String("This element is not expected"))) {
        const QStringList nomes = esperados(mensagem);
        QString texto = QStringLiteral("elemento fora do lugar ou não permitido aqui");
        if (!nomes.isEmpty())
            texto += QStringLiteral(" (esperado ") + listaEsperados(nomes) + QLatin1Char(')');
        return texto;
    }
    for (const Forma &f : kFacetas) {
        // The patterns are not anchored and may match anywhere in the complaint. A length of '61'
        // against a maximum of '60' gives 'o valor tem tamanho 61, acima do máximo de 60'.
        const QRegularExpression re(QString::fromUtf8(f.padrao));
        const QRegularExpressionMatch m = re.match(mensagem);
        if (!m.hasMatch())
            continue;
        const QString texto = QString::fromUtf8(f.texto);
        // Tested before %1, because a text with %2 has both marks. One arg call fills both, so a
        // '%2' inside the user's value is not replaced in turn. The second capture of an
        // enumeration looks like '1', '2' and loses its quotes, giving (1, 2).
        if (texto.contains(QLatin1String("%2")))
            return texto.arg(m.captured(1), semNamespace(m.captured(2)).remove(QLatin1Char('\'')));
        if (texto.contains(QLatin1String("%1")))
            return texto.arg(m.captured(1));
        return texto;
    }
    return QStringLiteral("conteúdo em desacordo com o schema");
}

} // namespace

// An attribute complaint keeps both names: infNFe with attribute versao and the value 4 refused by
// a pattern gives "Campo infNFe (informações da nota), atributo versao: o valor '4' não está no
// formato exigido".
QString CampoErroSchema(const QString &mensagem)
{
    // "Element '{ns}nome': ..." or "Element '{ns}nome', attribute 'atributo': ..."
    static const QRegularExpression elemento(
        QStringLiteral("^Element '([^']+)'(?:, attribute '([^']+)')?:\\s*(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    // Trimming drops the line break at the end of a libxml2 message. The expression is anchored,
    // so a message with other text before 'Element' gives an empty result.
    const QRegularExpressionMatch m = elemento.match(mensagem.trimmed());
    if (!m.hasMatch())
        return {};
    const QString nome = semNamespace(m.captured(1));
    QString linha = QStringLiteral("Campo ") + nome;
    const QString descricao = descricaoDe(nome);
    if (!descricao.isEmpty())
        linha += QStringLiteral(" (") + descricao + QLatin1Char(')');
    if (!m.captured(2).isEmpty())
        linha += QStringLiteral(", atributo ") + semNamespace(m.captured(2));
    return linha + QStringLiteral(": ") + problema(m.captured(3));
}

// Only mensagemLibXml2 is analysed; mensagemCompleta is passed on word for word and closes the
// result in both cases.
QString ComCampoErroSchema(const QString &mensagemCompleta, const QString &mensagemLibXml2)
{
    const QString linha = CampoErroSchema(mensagemLibXml2);
    if (linha.isEmpty())
        return mensagemCompleta;
    return linha + QLatin1Char('\n') + mensagemCompleta;
}

} // namespace dfexml
