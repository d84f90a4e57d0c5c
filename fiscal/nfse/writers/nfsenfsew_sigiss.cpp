/*
 * Turns one RPS into a flat GerarNota document. GerarXml compares the provider's municipality with
 * a single code, and that one answer decides the line break, whether a DadosPrestador group is
 * written and whether GerarDescricaoRps starts with the provider's fields. GerarDadosPrestador
 * therefore runs once per document, called from one place or the other. GerarDescricaoRps writes
 * the service, the taker, the RPS date and the withholdings, and asks TipoTomador for the taker's
 * kind.
 */
#include "nfsenfsew_sigiss.h"

#include "dfenfecomum.h"
#include "nfsenfse.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

// The municipality whose provider takes the provider's data inside
// DescricaoRps and CR LF line breaks.
const QString kMunicipioDadosNaDescricao = QStringLiteral("3127701");
// Serves both as the count of zeros put in front of the id and as the count of characters kept, so
// the id has this width whatever the number and series.
constexpr int kTamanhoIdSigISS = 15;

} // namespace

QString TNFSeW_SigISS::NomeClasse() const
{
    return QStringLiteral("TNFSeW_SigISS");
}

QString TNFSeW_SigISS::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_SigISS::GerarXml()
{
    const TNFSe &n = *NFSe;
    // Compared as text, so the code has to be held as the bare seven digits to match.
    const bool dadosNaDescricao = n.Prestador.Endereco.CodigoMunicipio == kMunicipioDadosNaDescricao;

    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    Gerador.Opcoes.QuebraLinha = dadosNaDescricao ? QStringLiteral("\r\n") : QuebradeLinha;
    Gerador.Opcoes.DecimalChar = QLatin1Char(',');
    // Kept for the issuing side: the root of this layout declares no namespace.
    MontarAtributoNS(DefTipos, false);

    Gerador.wGrupo(QStringLiteral("GerarNota"));
    // Fifteen zeros go in front and the last fifteen characters are kept: number 123 and series A
    // give 00000000000123A. A longer number and series lose characters on the left, while the
    // series at the end stays.
    NFSe->InfID.ID = (QString(kTamanhoIdSigISS, QLatin1Char('0')) + digitos(n.IdentificacaoRps.Numero) +
                      n.IdentificacaoRps.Serie)
                         .right(kTamanhoIdSigISS);
    if (!dadosNaDescricao) {
        Gerador.wGrupo(QStringLiteral("DadosPrestador"));
        GerarDadosPrestador();
        Gerador.wGrupo(QStringLiteral("/DadosPrestador"));
    }
    GerarDescricaoRps(dadosNaDescricao);
    Gerador.wGrupo(QStringLiteral("/GerarNota"));

    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Writes the fields without a group of their own, so that they fit both inside DadosPrestador and
// directly inside DescricaoRps.
void TNFSeW_SigISS::GerarDadosPrestador()
{
    const TNFSe &n = *NFSe;
    const TIdentificacaoPrestador &p = n.Prestador;
    const auto campo = [this](TdfeTipoCampo tipo, const char *id, const char *tag, int min, int max, int occ,
                              const QVariant &valor) {
        Gerador.wCampo(tipo, QString::fromLatin1(id), QString::fromLatin1(tag), min, max, occ, valor);
    };
    campo(tcStr, "#01", "ccm", 1, 15, 0, QString::number(p.Usuario()));
    campo(tcStr, "#02", "cnpj", 11, 14, 1, digitos(p.Cnpj));
    campo(tcStr, "#03", "senha", 1, 10, 1, p.Senha);
    campo(tcStr, "#04", "crc", 1, 10, 0, p.crc());
    campo(tcStr, "#05", "crc_estado", 1, 2, 0, p.crc_estado());
    campo(tcDe2, "#06", "aliquota_simples", 1, 15, 0, moeda(n.Servico.Valores.AliquotaSN()));
}

// A kind set on the taker wins over the rule by document. Without one, no document gives "1",
// eleven characters "2" and fourteen "3" or "4"; a document of another length gives an empty text,
// which goes to tomador_tipo as it is.
QString TNFSeW_SigISS::TipoTomador() const
{
    const TNFSe &n = *NFSe;
    const TIdentificacaoTomador &id = n.Tomador.IdentificacaoTomador;
    if (!id.Tipo().isEmpty())
        return id.Tipo();
    // Told by the length of the document as the note holds it.
    const QString &documento = id.CpfCnpj;
    if (documento.isEmpty())
        return QStringLiteral("1");
    if (documento.size() == 11)
        return QStringLiteral("2");
    // "3" is a company in the provider's own municipality, "4" one from elsewhere. The codes are
    // compared by their digits, and two codes without digits count as the same municipality.
    if (documento.size() == 14)
        return digitos(n.Prestador.Endereco.CodigoMunicipio) == digitos(n.Tomador.Endereco.CodigoMunicipio)
                   ? QStringLiteral("3")
                   : QStringLiteral("4");
    return QString();
}

void TNFSeW_SigISS::GerarDescricaoRps(bool comPrestador)
{
    const TNFSe &n = *NFSe;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    const QDateTime &emissao = n.DataEmissaoRps;
    // A missing issue date falls back on day zero of the Delphi calendar, so the three date
    // elements read 30, 12 and 1899. An invalid QDate would format as empty texts instead.
    const QDate dia = emissao.isValid() ? emissao.date() : QDate(1899, 12, 30);
    // Used in place of Campo because the elements carry a field id of their own. The ids are no
    // unique keys: #2 and #13 each stand on two elements.
    const auto campo = [this](TdfeTipoCampo tipo, const char *id, const char *tag, int min, int max, int occ,
                              const QVariant &valor) {
        Gerador.wCampo(tipo, QString::fromLatin1(id), QString::fromLatin1(tag), min, max, occ, valor);
    };

    Gerador.wGrupo(QStringLiteral("DescricaoRps"));
    if (comPrestador)
        GerarDadosPrestador();
    // The test has to be made on the number: as text a zero would be "0", which no longer counts
    // as empty.
    if (n.id_sis_legado != 0)
        campo(tcStr, "#1", "id_sis_legado", 1, 15, 0, QString::number(n.id_sis_legado));
    campo(tcStr, "#2", "servico", 1, 15, 1, digitos(s.CodigoTributacaoMunicipio));
    campo(tcStr, "#2", "situacao", 1, 2, 1, n.Situacao);
    campo(tcDe4, "#3", "valor", 1, 15, 1, moeda(v.ValorServicos));
    campo(tcDe4, "#4", "base", 1, 15, 1, moeda(v.BaseCalculo));
    campo(tcStr, "#5", "descricaoNF", 1, 150, 0, s.Discriminacao);
    campo(tcStr, "#6", "tomador_tipo", 1, 1, 1, TipoTomador());
    campo(tcStr, "#7", "tomador_cnpj", 1, 15, 1, digitos(t.IdentificacaoTomador.CpfCnpj));
    campo(tcStr, "#8", "tomador_email", 1, 100, 0, t.Contato.Email);
    campo(tcStr, "#9", "tomador_ie", 1, 15, 0, t.IdentificacaoTomador.InscricaoEstadual);
    campo(tcStr, "#10", "tomador_im", 1, 15, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    campo(tcStr, "#11", "tomador_razao", 1, 100, 1, t.RazaoSocial);
    campo(tcStr, "#12", "tomador_endereco", 1, 100, 1, e.Endereco);
    campo(tcStr, "#13", "tomador_numero", 1, 10, 0, e.Numero);
    campo(tcStr, "#13", "tomador_complemento", 1, 50, 0, e.Complemento);
    campo(tcStr, "#14", "tomador_bairro", 1, 100, 1, e.Bairro);
    campo(tcStr, "#15", "tomador_CEP", 1, 8, 1, digitos(e.CEP));
    campo(tcStr, "#16", "tomador_cod_cidade", 1, 7, 1, digitos(e.CodigoMunicipio));
    campo(tcStr, "#17", "tomador_fone", 1, 15, 0, t.Contato.Telefone);
    campo(tcStr, "#18", "rps_num", 1, 15, 0, digitos(n.IdentificacaoRps.Numero));
    campo(tcStr, "#19", "rps_serie", 1, 3, 0, n.IdentificacaoRps.Serie);
    // Day, month and year are cut from the same date with fixed widths: 5 March 2024 gives 05, 03
    // and 2024.
    campo(tcStr, "#20", "rps_dia", 1, 2, 0, dia.toString(QStringLiteral("dd")));
    campo(tcStr, "#21", "rps_mes", 1, 2, 0, dia.toString(QStringLiteral("MM")));
    campo(tcStr, "#22", "rps_ano", 1, 4, 0, dia.toString(QStringLiteral("yyyy")));
    campo(tcDe4, "#23", "valor_inss", 1, 15, 0, moeda(v.ValorInss));
    campo(tcDe4, "#24", "valor_ir", 1, 15, 0, moeda(v.ValorIr));
    campo(tcDe4, "#25", "valor_pis", 1, 15, 0, moeda(v.ValorPis));
    campo(tcDe4, "#26", "valor_cofins", 1, 15, 0, moeda(v.ValorCofins));
    campo(tcDe4, "#27", "valor_csll", 1, 15, 0, moeda(v.ValorCsll));
    Gerador.wGrupo(QStringLiteral("/DescricaoRps"));
}
