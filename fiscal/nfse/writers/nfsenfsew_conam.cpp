/*
 * Writes one RPS as a Reg20Item record with a comma as the decimal sign. GerarXml writes the head
 * and the amounts, then calls the helpers for the taker, the place of service, the e-mails and the
 * withholdings, in the order their elements take in the record. Taker documents, town names and
 * long texts pass through small functions that clean a copy and leave the note as stored. Alerts
 * collect in the shared Gerador and decide the result.
 */
#include "nfsenfsew_conam.h"

#include "dfenfecomum.h"
#include "nfsenfse.h"

#include <algorithm>
#include <iterator>

using dfenfecomum::digitos;
using dfenfecomum::moeda;
using namespace nfsenfsew_conam;

namespace {

// Compared with the output of DocumentoTomadorCONAM, so it must stay in upper case to match.
const QString kConsumidorCONAM = QStringLiteral("CONSUMIDOR");

// The long texts break their lines where the store wrote ";".
QString comQuebrasCONAM(QString texto, const QString &quebra)
{
    // Every semicolon becomes a break, even one meant as punctuation: "a;b;c" gives three parts.
    return texto.replace(QLatin1Char(';'), quebra, Qt::CaseInsensitive);
}

// Ties a tax's code to the TValores members holding its rate and amount, so that GerarTributos
// handles the taxes in one loop and a further one needs only a row.
struct TTributoCONAM
{
    const char *sigla;
    rtl::Currency TValores::*aliquota;
    rtl::Currency TValores::*valor;
};

// The withholdings in the order the layout lists them.
constexpr TTributoCONAM kTributosCONAM[] = {
    {"PIS", &TValores::AliquotaPis, &TValores::ValorPis},
    {"COFINS", &TValores::AliquotaCofins, &TValores::ValorCofins},
    {"CSLL", &TValores::AliquotaCsll, &TValores::ValorCsll},
    {"INSS", &TValores::AliquotaInss, &TValores::ValorInss},
    {"IR", &TValores::AliquotaIr, &TValores::ValorIr},
};

} // namespace

namespace nfsenfsew_conam {

QString DocumentoTomadorCONAM(const QString &cpfCnpj)
{
    // Strips punctuation instead of keeping only digits, because the field may hold a word:
    // "Consumidor" becomes "CONSUMIDOR", while "12.345.678/0001-95" becomes "12345678000195", the
    // fourteen characters CpfCnpTom takes at most.
    QString d = cpfCnpj;
    d.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    return d.toUpper();
}

QString NomeMunicipioCONAM(const QString &nome)
{
    // The apostrophe becomes a space and is not just dropped: "d'Oeste" gives "D OESTE".
    return QString(nome).replace(QLatin1Char('\''), QLatin1Char(' ')).toUpper();
}

} // namespace nfsenfsew_conam

QString TNFSeW_CONAM::NomeClasse() const
{
    return QStringLiteral("TNFSeW_CONAM");
}

QString TNFSeW_CONAM::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_CONAM::GerarXml()
{
    const TNFSe &n = *NFSe;
    const TValores &v = n.Servico.Valores;
    IniciarGeracao();
    // Must stay a named local: it lives until GerarXml returns, so the helpers' decimals are
    // written under it too; an unnamed temporary would end with this statement.
    const nfsenfsew::TSinalDecimal virgula(Gerador, QLatin1Char(','));

    const QDate emissao = n.DataEmissaoRps.isValid() ? n.DataEmissaoRps.date() : QDate(1899, 12, 30);
    const QString serie =
        n.IdentificacaoRps.Serie.isEmpty() ? QStringLiteral("001") : n.IdentificacaoRps.Serie;

    Gerador.wGrupo(QStringLiteral("Reg20Item"));
    Campo(tcStr, "TipoNFS", 1, 3, 1,
          n.IdentificacaoRps.Tipo == trRPS ? QStringLiteral("RPS") : QStringLiteral("RPC"));
    Campo(tcStr, "NumRps", 1, 9, 1, n.IdentificacaoRps.Numero, QStringLiteral("Numero do RPS"));
    Campo(tcStr, "SerRps", 1, 3, 1, serie, QStringLiteral("Serie do RPS"));
    Campo(tcStr, "DtEmi", 1, 10, 1, emissao.toString(QStringLiteral("dd/MM/yyyy")));
    // Only irNormal gives NAO; any other state counts as withheld.
    Campo(tcStr, "RetFonte", 1, 3, 1,
          v.IssRetido == irNormal ? QStringLiteral("NAO") : QStringLiteral("SIM"));
    Campo(tcStr, "CodSrv", 1, 5, 1, n.Servico.ItemListaServico);
    Campo(tcStr, "DiscrSrv", 1, 4000, 1, comQuebrasCONAM(n.Servico.Discriminacao, QuebradeLinha));
    Campo(tcDe2, "VlNFS", 1, 16, 2, moeda(v.ValorServicos));
    Campo(tcDe2, "VlDed", 1, 16, 2, moeda(v.ValorDeducoes));
    Campo(tcStr, "DiscrDed", 1, 4000, 1, comQuebrasCONAM(v.JustificativaDeducao, QuebradeLinha));
    Campo(tcDe2, "VlBasCalc", 1, 16, 2, moeda(v.BaseCalculo));
    Campo(tcDe2, "AlqIss", 1, 5, 2, v.Aliquota);
    Campo(tcDe2, "VlIss", 1, 16, 2, moeda(v.ValorIss));
    Campo(tcDe2, "VlIssRet", 1, 16, 2, moeda(v.ValorIssRetido));
    GerarTomador();
    // With any other setting the record goes from the taker straight to the e-mails.
    if (n.LogradouLocalPrestacaoServico == llpPrestador)
        GerarLocalPrestacao();
    GerarEmails();
    GerarTributos();
    Gerador.wGrupo(QStringLiteral("/Reg20Item"));
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_CONAM::GerarTomador()
{
    const TNFSe &n = *NFSe;
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    const TEndereco &p = n.PrestadorServico.Endereco;
    const QString documento = DocumentoTomadorCONAM(t.IdentificacaoTomador.CpfCnpj);
    // A final consumer has no address of its own: the provider's town stands in.
    const bool consumidor = documento == kConsumidorCONAM;
    // Keeping the last eight digits drops the area code: "(11) 3456-7890" gives "34567890". A
    // shorter number passes whole.
    const QString telefone = digitos(t.Contato.Telefone).right(8);

    Campo(tcStr, "CpfCnpTom", 1, 14, 1, documento);
    Campo(tcStr, "RazSocTom", 1, 60, 1, t.RazaoSocial);
    Campo(tcStr, "TipoLogtom", 1, 10, 1, e.TipoLogradouro);
    Campo(tcStr, "LogTom", 1, 60, 1, e.Endereco);
    Campo(tcStr, "NumEndTom", 1, 10, 1, e.Numero);
    Campo(tcStr, "ComplEndTom", 1, 60, 0, e.Complemento);
    Campo(tcStr, "BairroTom", 1, 60, 1, e.Bairro);
    // Only the town and the state are swapped for a consumer; street, district and CEP still come
    // from the taker.
    Campo(tcStr, "MunTom", 1, 60, 1, NomeMunicipioCONAM(consumidor ? p.xMunicipio : e.xMunicipio));
    Campo(tcStr, "SiglaUFTom", 1, 2, 1, consumidor ? p.UF : e.UF);
    Campo(tcStr, "CepTom", 1, 8, 1, digitos(e.CEP));
    Campo(tcStr, "Telefone", 0, 10, 1, telefone);
    Campo(tcStr, "InscricaoMunicipal", 1, 20, 1, t.IdentificacaoTomador.InscricaoMunicipal);
}

void TNFSeW_CONAM::GerarLocalPrestacao()
{
    const TEndereco &p = NFSe->PrestadorServico.Endereco;
    Campo(tcStr, "TipoLogLocPre", 1, 10, 1, p.TipoLogradouro);
    Campo(tcStr, "LogLocPre", 1, 60, 1, p.Endereco);
    Campo(tcStr, "NumEndLocPre", 1, 10, 1, p.Numero);
    Campo(tcStr, "ComplEndLocPre", 1, 60, 0, p.Complemento);
    Campo(tcStr, "BairroLocPre", 1, 60, 1, p.Bairro);
    Campo(tcStr, "MunLocPre", 1, 60, 1, NomeMunicipioCONAM(p.xMunicipio));
    Campo(tcStr, "SiglaUFLocpre", 1, 2, 1, p.UF);
    Campo(tcStr, "CepLocPre", 1, 8, 1, digitos(p.CEP));
}

void TNFSeW_CONAM::GerarEmails()
{
    const TNFSe &n = *NFSe;
    Campo(tcStr, "Email1", 1, 120, 1, n.Tomador.Contato.Email);
    // Email1 is the taker's own address, so the list is numbered from 2: index 0 gives Email2,
    // index 1 gives Email3.
    for (int i = 0; i < n.email->Count(); ++i)
        Gerador.wCampo(tcStr, QString(), QStringLiteral("Email%1").arg(i + 2), 1, 120, 1,
                       n.email->GetItem(i)->Email);
}

void TNFSeW_CONAM::GerarTributos()
{
    const TValores &v = NFSe->Servico.Valores;
    // The rate decides, not the amount: a ValorPis above zero with AliquotaPis at zero gives no
    // Reg30Item. The same test guards the group and its entries, so Reg30 is never written empty.
    const auto positivo = [&](const TTributoCONAM &t) { return v.*t.aliquota > rtl::Currency(); };
    if (std::none_of(std::begin(kTributosCONAM), std::end(kTributosCONAM), positivo))
        return;
    Gerador.wGrupo(QStringLiteral("Reg30"));
    for (const TTributoCONAM &t : kTributosCONAM) {
        if (!positivo(t))
            continue;
        Gerador.wGrupo(QStringLiteral("Reg30Item"));
        Campo(tcStr, "TributoSigla", 1, 6, 1, QString::fromLatin1(t.sigla));
        Campo(tcDe2, "TributoAliquota", 1, 5, 2, moeda(v.*t.aliquota));
        Campo(tcDe2, "TributoValor", 1, 16, 2, moeda(v.*t.valor));
        Gerador.wGrupo(QStringLiteral("/Reg30Item"));
    }
    Gerador.wGrupo(QStringLiteral("/Reg30"));
}
