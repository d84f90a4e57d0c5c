/*
 * Fills the NFS-e component from the fiscal data module's current rows and drives it to generate,
 * send, cancel, print and link the selected service invoice. The four operations configure the
 * component first with NFSeRADU_SetConfig; sending then rebuilds the note from the tables, while
 * cancelling and printing load it back from its XML file. The component's collection and the data
 * module's datasets are shared by these steps, so the collection is emptied before it is filled
 * and a reopened dataset loses its earlier row. What the city hall answers is written back to the
 * NFS row and shown in a dialog, with the known passwords masked.
 */
#include "bibfiscalnfse.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "chavesconfig.h"
#include "dm.h"
#include "entrypoints.h"
#include "formauxnfereceita.h"
#include "nfse_install.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_fieldmetrics.h"
#include "vx_inidocument.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_nfe_emitente.h"
#include "vx_radu.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfeutil.h"
#include "nfsearredonda.h"
#include "nfsecancnfseresposta.h"
#include "nfseenvloterpsresposta.h"
#include "nfseprovedores.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices_cancelamento.h"
#include "radunfsewebservices_envio.h"
#include "radunfsewebservices_sequencias.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

#include <QFileInfo>

#include <functional>
#include <initializer_list>

namespace {

using radunfse::NotaFiscal;

// Separates the lines of the dialog texts and joins the two parts of the service description.
const QChar kCR = QLatin1Char('\r');

// The literals hold accented letters such as those of "Município", stored as UTF-8; building them
// as Latin-1 would show two wrong characters for each accented one.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

vxdb::Field &campo(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

QString texto(vxdb::DataSet &ds, const char *nome)
{
    return campo(ds, nome).AsString();
}

int inteiro(vxdb::DataSet &ds, const char *nome)
{
    return campo(ds, nome).AsInteger();
}

// The amount passes through a double on its way to Currency. Columns whose model field is itself
// floating point, such as the ISS rate, are read with AsFloat directly instead.
rtl::Currency moeda(vxdb::DataSet &ds, const char *nome)
{
    return rtl::Currency(campo(ds, nome).AsFloat());
}

// CPF, CNPJ, registrations, CEP and phone go through here, so the punctuation typed on the screens
// does not reach the model. Wherever a CNPJ is compared, both sides must get the same treatment.
QString digitos(vxdb::DataSet &ds, const char *nome)
{
    return ExtractNumbersFiscal(texto(ds, nome));
}

// The coded column's value: code n gives the n-th value of the list; any
// other code leaves the model's value as it was.
template <typename E> void codificado(E &destino, int codigo, std::initializer_list<E> valores)
{
    // The codes count from 1 and the list from 0: with {snSim, snNao}, code 2 takes index 1 and
    // gives snNao, while 0 (as from an empty column) or 3 changes nothing.
    if (codigo >= 1 && codigo <= int(valores.size()))
        destino = *(valores.begin() + (codigo - 1));
}

// The enumeration of that type whose ordinal is code - 1, for the coded
// columns whose values follow the model's order; a code outside the type
// leaves the value as it was.
template <typename E> void porOrdinal(E &destino, int codigo)
{
    // Code 1 gives ordinal 0 and the highest accepted code equals the number of values in the
    // type, so the cast cannot leave the enumeration.
    if (codigo >= 1 && codigo <= QuantidadeEnumeradoNFSe<E>())
        destino = static_cast<E>(codigo - 1);
}

// An empty column means no password was stored; it stays empty and is not handed to the
// decryption.
QString decifrado(const QString &guardado)
{
    return guardado.isEmpty() ? QString() : Decripta(guardado, ChaveConfig(TChaveConfig::Nfse));
}

// Reopens a case on the rows of one value and gives its dataset on the
// first of them.
vxdb::DataSet &abrir(TDMDataSet &ds, const char *caso, const char *coluna, const QVariant &valor)
{
    // The case is reopened on the data module's shared dataset, so a reference obtained earlier
    // for the same table no longer shows the old row. Copy what is needed from one row before
    // opening the next.
    BibFiscalAbrirCaso(caso, coluna, valor);
    return BibFiscalLinha(ds);
}

// The web passwords of the settings never reach a dialog or the error
// handler: the texts the component raises are shown without them.
QString semSegredos(const QString &t)
{
    // Before the component exists there is no configuration to take the secrets from, so the text
    // goes back as it came.
    TRADuNFSe *c = dmnfse::NFSe();
    if (!c)
        return t;
    // The list must follow the settings: a new password field that is not added here would appear
    // in messages as it is.
    TConfiguracoesNFSe &conf = c->Configuracoes();
    return dfeutil::OcultarSegredos(t, {conf.Geral().Emitente.WebSenha, conf.Geral().SenhaWeb,
                                        conf.Geral().Emitente.WebFraseSecr, conf.WebServices().ProxyPass(),
                                        conf.Certificados().Senha()});
}

// Runs a call of the component; its error passes on with the secrets
// masked.
template <typename F> auto componente(F &&f) -> decltype(f())
{
    // Both handlers raise a new rtl::Exception with the masked text, so callers see that one type
    // and the original class is lost. The return type follows the call, which lets the same
    // wrapper serve void and value calls.
    try {
        return f();
    } catch (const rtl::Exception &e) {
        throw rtl::Exception(semSegredos(e.message()));
    } catch (const std::exception &e) {
        throw rtl::Exception(semSegredos(vxtrataerros::messageOf(e)));
    }
}

// The IBGE code of a city as an integer; an unknown city stops the build
// with the column and the value that did not resolve.
int codigoMunicipio(const QString &cidade, const QString &uf, const char *coluna)
{
    // toInt also fails on an empty text, so a city that resolves to a blank code takes the same
    // path as one with a malformed code.
    bool ok = false;
    const int codigo = GetMunicipioIBGE(cidade, uf).trimmed().toInt(&ok);
    if (!ok)
        throw rtl::Exception(u("Município não encontrado na tabela do IBGE!\r") + QLatin1String(coluna) +
                             u(": ") + cidade + u(" - ") + uf);
    return codigo;
}

// The current invoice's code, after the data module's dataset is open.
int notaAtual()
{
    // Gives the code as an integer, and the callers take 0 as no invoice selected.
    return inteiro(BibFiscalLinha(BibFiscalDM().NFS), "NFS_CODIGO");
}

// Copies the customer row into the note. The row must exist; the caller checks IsEmpty before
// coming here.
void preencherTomador(TNFSe &n, vxdb::DataSet &con)
{
    TIdentificacaoTomador &id = n.Tomador.IdentificacaoTomador;
    id.CpfCnpj = digitos(con, "CON_CPF");
    id.InscricaoMunicipal = digitos(con, "CON_IM");
    id.InscricaoEstadual = digitos(con, "CON_RG");
    id.DocTomadorEstrangeiro = texto(con, "CON_IDESTRANGEIRO");
    // The ampersand is replaced by the Portuguese "and": "SILVA & FILHOS" goes out as "SILVA E
    // FILHOS". The intermediary's name gets the same replacement.
    n.Tomador.RazaoSocial = texto(con, "CON_RAZAO").replace(QLatin1Char('&'), QLatin1Char('E'));
    TEndereco &e = n.Tomador.Endereco;
    e.Endereco = texto(con, "CON_ENDERECO");
    e.Numero = texto(con, "CON_ENDNUMERO");
    e.Complemento = texto(con, "CON_COMPLEMENTO");
    e.Bairro = texto(con, "CON_BAIRRO");
    e.UF = texto(con, "CON_UF");
    e.CEP = digitos(con, "CON_CEP");
    e.xMunicipio = texto(con, "CON_CIDADE");
    // The code stays a text here and does not go through codigoMunicipio, so this function raises
    // no error of its own for a customer's city without a code.
    e.CodigoMunicipio = GetMunicipioIBGE(e.xMunicipio, e.UF);
    const int pais = inteiro(con, "CON_PAIS");
    // With 0 or 1058 both country fields keep the values the model was created with; only other
    // codes are written.
    if (pais != 0 && pais != 1058) {
        if (TFieldMetric *m = BibFiscalDM().DataCase.FindFieldMetric(u("CON"), u("CON_PAIS"))) {
            // The field's metric holds two parallel lists, stored values and displayed names. The
            // code's position in the first picks the name in the second, and the bounds check
            // covers lists of different length.
            const int i = m->ListValues().indexOf(QString::number(pais));
            if (i >= 0 && i < m->ListItems().size())
                e.xPais = m->ListItems().at(i);
        }
        // The code is written even when no name was found for it, so an unlisted country still
        // goes out with its number.
        e.CodigoPais = pais;
    }
    n.Tomador.Contato.Telefone = digitos(con, "CON_FONE1");
    n.Tomador.Contato.Email = texto(con, "CON_MAIL");
}

// Fills the note's own data from two rows: nfs holds what belongs to this invoice (numbers, dates,
// amounts), nst the service profile it points to (nature, regime, rates, service codes). It raises
// an error when the nature of operation or the city of incidence does not resolve.
void preencherServicoDoPerfil(TNFSe &n, vxdb::DataSet &nfs, vxdb::DataSet &nst)
{
    // The competence goes to the layout as the invoice holds it; each layout
    // writes or converts the text in its own form.
    n.Competencia = texto(nfs, "NFS_COMPETENCIA");
    n.Numero = texto(nfs, "NFS_NUMERO");
    // Read as an integer and written back as text, so the RPS number carries no leading zeros or
    // blanks.
    n.IdentificacaoRps.Numero = QString::number(inteiro(nfs, "NFS_IDENTIFICACAORPS_NUMERO"));
    n.IdentificacaoRps.Serie = texto(nst, "NST_IDENTIFICACAORPS_SERIE");
    codificado(n.IdentificacaoRps.Tipo, inteiro(nst, "NST_IDENTIFICACAORPS_TIPO"),
               {trRPS, trNFConjugada, trCupom});
    n.SeriePrestacao = texto(nfs, "NFS_SERIEPRESTACAO");
    n.DataEmissao = campo(nfs, "NFS_DATAEMISSAO").AsDateTime();
    n.DataEmissaoRps = campo(nfs, "NFS_DATAEMISSAORPS").AsDateTime();

    const QString natureza = texto(nst, "NST_NATUREZAOPERACAO").trimmed();
    bool ok = false;
    // The profile stores only the part after the prefix: a stored 1 is looked up as "no1" among
    // the names of the enumeration.
    const QString nome = u("no") + natureza;
    const TnfseNaturezaOperacao valor = StrToEnumeradoNFSe<TnfseNaturezaOperacao>(ok, nome);
    // Unlike the coded columns, which keep the model's value on an unknown code, an unknown nature
    // stops the build before anything is generated or sent.
    if (!ok)
        throw rtl::Exception(u("Natureza de operação desconhecida!\rNST_NATUREZAOPERACAO: ") + natureza);
    n.NaturezaOperacao = valor;

    porOrdinal(n.RegimeEspecialTributacao, inteiro(nst, "NST_REGIMEESPECIALTRIBUTACAO"));
    codificado(n.OptanteSimplesNacional, inteiro(nst, "NST_OPTANTESIMPLESNACIONAL"), {snSim, snNao});
    codificado(n.IncentivadorCultural, inteiro(nst, "NST_INCENTIVADORCULTURAL"), {snSim, snNao});
    codificado(n.Producao, inteiro(nst, "NST_PRODUCAO"), {snSim, snNao});
    codificado(n.Status, inteiro(nfs, "NFS_STATUS"), {srNormal, srCancelado});
    n.OutrasInformacoes = texto(nfs, "NFS_OUTRASINFORMACOES");

    const int substituido = inteiro(nfs, "NFS_RPSSUBSTITUIDO_NUMERO");
    // Zero means this RPS replaces no other, and the group is then left untouched, series and type
    // included.
    if (substituido != 0) {
        n.RpsSubstituido.Numero = QString::number(substituido);
        n.RpsSubstituido.Serie = texto(nfs, "NFS_RPSSUBSTITUIDO_SERIE");
        codificado(n.RpsSubstituido.Tipo, inteiro(nfs, "NFS_RPSSUBSTITUIDO_TIPO"),
                   {trRPS, trNFConjugada, trCupom});
    }

    TValores &v = n.Servico.Valores;
    v.ValorServicos = moeda(nfs, "NFS_SERVICO_VALORES_VALORSERVIC");
    v.ValorDeducoes = moeda(nfs, "NFS_SERVICO_VALORES_VALORDEDUCO");
    v.ValorPis = moeda(nfs, "NFS_SERVICO_VALORES_VALORPIS");
    v.ValorCofins = moeda(nfs, "NFS_SERVICO_VALORES_VALORCOFINS");
    v.ValorInss = moeda(nfs, "NFS_SERVICO_VALORES_VALORINSS");
    v.ValorIr = moeda(nfs, "NFS_SERVICO_VALORES_VALORIR");
    v.ValorCsll = moeda(nfs, "NFS_SERVICO_VALORES_VALORCSLL");
    // The invoice screen offers "1 - SIM" and "2 - NÃO": 1 is the withheld ISS.
    codificado(v.IssRetido, inteiro(nfs, "NFS_SERVICO_VALORES_ISSRETIDO"),
               {irRetencao, irNormal, irSubstituicao});
    v.JustificativaDeducao = texto(nfs, "NFS_SERVICO_VALORES_JUSTIFDEDUC");
    v.OutrasRetencoes = moeda(nfs, "NFS_SERVICO_VALORES_OUTRASRETEN");
    v.DescontoIncondicionado = moeda(nfs, "NFS_SERVICO_VALORES_DESCONTINCO");
    v.DescontoCondicionado = moeda(nfs, "NFS_SERVICO_VALORES_DESCONTCOND");
    v.BaseCalculo = moeda(nfs, "NFS_SERVICO_VALORES_BASECALCULO");
    // Rates come from the profile and amounts from the invoice. Nothing is recalculated here, so
    // the two agree only as far as the invoice was computed with this profile.
    v.Aliquota = campo(nst, "NST_SERVICO_VALORES_ALIQUOTA").AsFloat();
    v.AliquotaPis = moeda(nst, "NST_SERVICO_VALORES_ALIQUOTAPIS");
    v.AliquotaCofins = moeda(nst, "NST_SERVICO_VALORES_ALIQUOTACOF");
    v.AliquotaInss = moeda(nst, "NST_SERVICO_VALORES_ALIQUOTAINS");
    v.AliquotaIr = moeda(nst, "NST_SERVICO_VALORES_ALIQUOTAIR");
    v.AliquotaCsll = moeda(nst, "NST_SERVICO_VALORES_ALIQUOTACSL");
    v.ValorLiquidoNfse = moeda(nfs, "NFS_SERVICO_VALORES_VALORLIQUID");
    // This is the one amount that passes through the rounding helper before it becomes Currency;
    // the other amounts are taken as stored.
    v.ValorIssRetido =
        rtl::Currency(NFSeRADU_RoundTo5(campo(nfs, "NFS_SERVICO_VALORES_VALORISSRET").AsFloat(), -2));
    v.ValorIss = moeda(nfs, "NFS_SERVICO_VALORES_VALORISS");

    TDadosServico &s = n.Servico;
    s.ItemListaServico = texto(nst, "NST_SERVICO_ITEMLISTASERVICO");
    s.xItemListaServico = texto(nst, "NST_SERVICO_XITEMLISTASERVICO");
    s.CodigoCnae = texto(nst, "NST_SERVICO_CODIGOCNAE");
    s.CodigoTributacaoMunicipio = texto(nst, "NST_SERVICO_CODIGOTRIBUTACAOMUN");
    // The approximate tax text goes below the description on a line of its own. Trimming removes
    // the separator when either part is empty: "Consultoria" with no tax text gives just
    // "Consultoria".
    s.Discriminacao =
        (texto(nst, "NST_SERVICO_DISCRIMINACAO") + kCR + texto(nfs, "NFS_IMPOSTOSIBPT")).trimmed();
    s.CodigoMunicipio = texto(nst, "NST_SERVICO_CODIGOMUNICIPIO");
    codificado(s.ResponsavelRetencao, inteiro(nfs, "NFS_SERVICO_RESPONSAVELRETENCAO"),
               {rrTomador, rrPrestador});
    // exiISSFixo, the eighth value, is never produced.
    if (const int e = inteiro(nst, "NST_SERVICO_EXIGIBILIDADEISS"); e >= 1 && e <= 7)
        s.ExigibilidadeISS = static_cast<TnfseExigibilidadeISS>(e - 1);
    s.CodigoPais = inteiro(nst, "NST_SERVICO_CODIGOPAIS");
    // The place of incidence is mandatory: a blank or unknown city in the profile raises an error
    // that names the column.
    s.MunicipioIncidencia =
        codigoMunicipio(texto(nst, "NST_SERVICO_MUNICIPIOINCIDENCIA"),
                        texto(nst, "NST_SERVICO_MUNICIPIOUFINCIDENC"), "NST_SERVICO_MUNICIPIOINCIDENCIA");
}

// Builds one item of the note from two rows: amounts from the item, description, rate and service
// code from the item's own profile, which may differ from the invoice's.
void preencherItem(TItemServicoCollectionItem &i, vxdb::DataSet &nsi, vxdb::DataSet &nst)
{
    // The list code of the service goes to CodServ at the end of this function, and CodigoServico
    // is deliberately left blank.
    i.CodigoServico.clear();
    i.Descricao = texto(nst, "NST_SERVICO_DESCRICAO");
    i.Quantidade = rtl::Currency(double(inteiro(nsi, "NSI_QUANTIDADE")));
    i.ValorUnitario = moeda(nsi, "NSI_VALORUNITARIO");
    i.ValorTotal = moeda(nsi, "NSI_VALORTOTAL");
    i.ValorServicos = moeda(nsi, "NSI_VALORSERVICOS");
    i.ValorDeducoes = moeda(nsi, "NSI_VALORDEDUCOES");
    i.ValorIss = moeda(nsi, "NSI_VALORISS");
    i.BaseCalculo = moeda(nsi, "NSI_BASECALCULO");
    i.Aliquota = campo(nst, "NST_SERVICO_VALORES_ALIQUOTA").AsFloat();
    i.DescontoCondicionado = moeda(nsi, "NSI_DESCONTOCONDICIONADO");
    i.DescontoIncondicionado = moeda(nsi, "NSI_DESCONTOINCONDICIONADO");
    i.Discriminacao = texto(nst, "NST_SERVICO_DISCRIMINACAO");
    codificado(i.Tributavel, inteiro(nst, "NST_SERVICO_ITSERV_TRIBUTAVEL"), {snSim, snNao});
    i.ValorPis = moeda(nsi, "NSI_VALORPIS");
    i.ValorCofins = moeda(nsi, "NSI_VALORCOFINS");
    i.ValorInss = moeda(nsi, "NSI_VALORINSS");
    i.ValorIr = moeda(nsi, "NSI_VALORIR");
    i.ValorCsll = moeda(nsi, "NSI_VALORCSLL");
    i.CodServ = texto(nst, "NST_SERVICO_ITEMLISTASERVICO");
}

// The NFS-e file of the current invoice loaded into the collection: the
// file the component saved in the month's NFS-e folder (number and RPS
// series, then the number alone), else one the user picks. With
// soDaNota (the cancellation) a picked file must be the invoice's (its
// NFS-e number and the company's CNPJ): another note would be cancelled at
// the city hall and its reason written on this row. False, after the
// message, when there is none.
bool carregarNFSeDaNota(bool soDaNota)
{
    TDM &dm = BibFiscalDM();
    TRADuNFSe &nfse = NFSeRADU();
    vxdb::DataSet &nfs = BibFiscalLinha(dm.NFS);
    const QString numero = texto(nfs, "NFS_NUMERO").trimmed();
    // The invoice row has no RPS series; it comes from the profile, so dm.NST is moved to the
    // invoice's profile here.
    const QString serie =
        texto(abrir(dm.NST, "NST", "NST_CODIGO", inteiro(nfs, "NST_CODIGO")), "NST_IDENTIFICACAORPS_SERIE")
            .trimmed();
    // The folder is the one NFSeRADU_SetConfig put into the component, so that call must come
    // before this function or the search runs in the wrong place.
    QString pasta = componente([&] { return nfse.Configuracoes().Arquivos().GetPathNFSe(); });
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');

    QString arquivo;
    QString candidato;
    // With number 15 and series A the names tried are those made from "15A" and then "15", each
    // followed by "-nfse.xml". The number goes through NomeSeguroDeArquivo because it becomes part
    // of a path.
    for (const QString &nome : {numero + serie, numero}) {
        candidato = pasta + radunfse::NomeSeguroDeArquivo(nome) + u("-nfse.xml");
        // Without a number the first name would be the series alone and could match a file that
        // says nothing about this invoice, so an empty number goes straight to the dialog.
        if (!numero.isEmpty() && QFileInfo(candidato).isFile()) {
            arquivo = candidato;
            break;
        }
    }
    const bool escolhido = arquivo.isEmpty();
    if (escolhido) {
        arquivo = DialogOpenFile(u("*.xml"), u("Arquivo XML"), pasta, QString());
        if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
            // The path shown is the last one tried, the number without the series.
            MsgErro(u("Erro"), u("Arquivo XML da nota não encontrado!") + kCR + candidato);
            return false;
        }
    }

    // Emptying first makes the loaded note the one at index 0, where the check below and
    // NFSeRADU_Cancelar look for it.
    nfse.NotasFiscais().Clear();
    componente([&] { return nfse.NotasFiscais().LoadFromFile(arquivo, true); });
    if (!escolhido || !soDaNota)
        return true;
    const QString cnpj = ExtractNumbersFiscal(texto(BibFiscalLinha(dm.REG), "REG_CPF"));
    bool pertence = false;
    if (nfse.NotasFiscais().Count() > 0) {
        const TNFSe &n = nfse.NotasFiscais()[0].NFSe();
        // The provider's CNPJ can sit in either of two places of the model, and a match in one of
        // them is enough.
        const QStringList cnpjs{ExtractNumbersFiscal(n.Prestador.Cnpj),
                                ExtractNumbersFiscal(n.PrestadorServico.IdentificacaoPrestador.Cnpj)};
        // The two emptiness tests matter: a blank number or CNPJ on our side would otherwise equal
        // a field the file left blank, and the file would pass as the invoice's.
        pertence =
            !numero.isEmpty() && n.Numero.trimmed() == numero && !cnpj.isEmpty() && cnpjs.contains(cnpj);
    }
    if (!pertence) {
        // The refused note is taken out of the collection so that no later step can act on it.
        nfse.NotasFiscais().Clear();
        MsgErro(u("Erro"), u("Arquivo XML não pertence à nota selecionada!"));
    }
    return pertence;
}

// Joins the provider's messages into one text, three lines for each. An empty list gives an empty
// text, and the callers rely on that to choose between the success and the error dialog.
QString mensagensDe(const TMsgRetornoCollection &lista)
{
    QString t;
    for (int i = 0; i < lista.Count(); ++i) {
        const TMsgRetornoCollectionItem *m = lista.Items(i);
        // Each message begins with a separator, and the final trim removes the one in front of the
        // first.
        t += kCR + u("CÓDIGO: ") + m->Codigo + kCR + u("MENSAGEM: ") + m->Mensagem + kCR + u("CORREÇÃO: ") +
             m->Correcao;
    }
    return t.trimmed();
}

// An invalid date is written as null, so a reception time the provider did not give clears the
// column.
void gravarValor(vxdb::Field &f, const QDateTime &data)
{
    if (data.isValid())
        f.setAsDateTime(data);
    else
        f.setValue(QVariant());
}

// A number of the program's INI file; blank or absent gives the default,
// any other text that is not a number raises the conversion error.
int iniInteiro(const char *secao, const char *chave, int padrao)
{
    // The default is applied twice: LoadConfig returns it for an absent key, and the test below
    // covers a key that is present but blank.
    const QString t =
        LoadConfig(QLatin1String(secao), QLatin1String(chave), QString::number(padrao)).toString().trimmed();
    return t.isEmpty() ? padrao : rtl::StrToInt(t);
}

} // namespace

// The day is dropped, so the invoices issued in one month share one folder. GetDirConfig's result
// is joined without a separator and has to end with one.
QString NFSeRADU_PastaMes(const QDate &data)
{
    return GetDirConfig(QString()) + u("NFSE/") + data.toString(u("yyyy-MM")) + QLatin1Char('/');
}

// Finds a city's provider in Cidades.ini, whose sections are named by the seven-digit city code. A
// missing file and a missing entry both give "NENHUM", so callers get a word to compare and no
// error.
QString CodCidadeToProvedor(int codigo)
{
    TraceExec(u("CodCidadeToProvedor"), u("BIBFISNFSE86"));
    // Zeros are added on the left: 12345 becomes section "0012345", and a seven-digit code stays
    // as it is.
    const QString secao = QStringLiteral("%1").arg(codigo, 7, 10, QLatin1Char('0'));
    const QString arquivo = ArquivoParametroNFSe(GetDirConfig(QString()), u("Cidades.ini"));
    if (arquivo.isEmpty())
        return u("NENHUM");
    return TVXIniDocument::fromFile(arquivo).readStringAsWritten(secao, u("Provedor")).value_or(u("NENHUM"));
}

// Copies the company, settings and invoice rows into the component's configuration. It runs before
// each operation because the folder depends on the current invoice's issue date and the settings
// may have changed since. Without a resolvable company city it raises an error before the
// certificate step.
void NFSeRADU_SetConfig(bool carregarCertificado)
{
    TraceExec(u("NFSeRADU_SetConfig"), u("BIBFISNFSE122"));
    TDM &dm = BibFiscalDM();
    TRADuNFSe &nfse = NFSeRADU();
    TConfiguracoesNFSe &conf = nfse.Configuracoes();
    vxdb::DataSet &reg = BibFiscalLinha(dm.REG);
    vxdb::DataSet &cfg = BibFiscalLinha(dm.CFG);

    // 1
    const QString pasta = NFSeRADU_PastaMes(campo(BibFiscalLinha(dm.NFS), "NFS_DATAEMISSAO").AsDate());
    // The folder is created before the component is pointed to it, since the generated files are
    // saved there.
    BibFiscalCriarPasta(pasta);

    // 2-3
    TGeralConfNFSe &geral = conf.Geral();
    TEmitenteConfNFSe &emitente = geral.Emitente;
    emitente.CNPJ = digitos(reg, "REG_CPF");
    emitente.InscMun = digitos(reg, "REG_IM");
    emitente.RazSocial = texto(reg, "REG_RAZAO");
    emitente.WebUser = texto(reg, "REG_NFSE_USUARIO");
    emitente.WebSenha = decifrado(texto(reg, "REG_NFSE_SENHA"));
    emitente.WebFraseSecr = texto(reg, "REG_NFSE_FRASE");
    geral.PathIniCidades = GetDirConfig(QString());
    geral.PathIniProvedor = GetDirConfig(QString());

    // 4
    TArquivosConfNFSe &arq = conf.Arquivos();
    arq.AdicionarLiteral = true;
    arq.EmissaoPathNFSe = true;
    // The folder already ends in the invoice's month, so the component must not add levels of its
    // own; otherwise carregarNFSeDaNota and the saved files would have to agree on a deeper path.
    arq.setSepararPorMes(false);
    arq.SepararPorModelo = false;
    arq.SepararPorCNPJ = false;
    // The levels are made from the flags above the next time a path is asked.
    arq.OrdenacaoPath.clear();
    // All kinds of file share the month's folder, which is also where carregarNFSeDaNota later
    // searches for the saved note.
    arq.PathCan = pasta;
    arq.PathNFSe = pasta;
    arq.Salvar = true;
    arq.PathRPS = pasta;
    arq.PathGer = pasta;
    arq.setPathSalvar(pasta);
    arq.setPathSchemas(GetDirConfig(QString()) + u("SCHEMASNFSE/"));

    // 5
    TWebServicesConf &ws = conf.WebServices();
    // The key is read from the NFE section: 0, the default when it is absent, selects production
    // and 1 homologation. Any other number keeps the environment the component already had.
    const int ambiente = iniInteiro("NFE", "AMBIENTE", 0);
    if (ambiente == 0)
        ws.Ambiente = taProducao;
    else if (ambiente == 1)
        ws.Ambiente = taHomologacao;
    ws.setUF(texto(reg, "REG_UF"));
    ws.Visualizar = false;

    // 6
    geral.SenhaWeb = decifrado(texto(cfg, "CFG_NFSE_SENHA"));
    geral.UserWeb = texto(cfg, "CFG_NFSE_USUARIO");

    // 7-8
    const int municipio = codigoMunicipio(texto(reg, "REG_CIDADE"), texto(reg, "REG_UF"), "REG_CIDADE");
    // The load takes no argument and works from the code set just before it, so these two calls
    // must stay in this order. The INI paths it may need were set in step 3.
    componente([&] {
        geral.setCodigoMunicipio(municipio);
        geral.CarregarParametrosMunicipio();
    });
    geral.ConsultaLoteAposEnvio = true;

    // 9-11: proxy, time zone, attempts and waits
    BibFiscalConfigurarConexao(ws);

    // 12
    radu_lerconfigcertificado(carregarCertificado, nfse);
}

// Adds the current invoice to the component's collection. It does not empty the collection; the
// caller does that, and must have run NFSeRADU_SetConfig. The steps reopen shared datasets, so
// each row is copied into the note before the next one of the same table is opened.
void NFSeRADU_AddNFSELista()
{
    TraceExec(u("NFSeRADU_AddNFSELista"), u("BIBFISNFSE226"));
    TDM &dm = BibFiscalDM();
    TRADuNFSe &nfse = NFSeRADU();
    vxdb::DataSet &nfs = BibFiscalLinha(dm.NFS);
    // The code is kept apart because it is the key by which the instalments, deductions and items
    // are opened further down.
    const int nota = inteiro(nfs, "NFS_CODIGO");

    // 1-3
    NotaFiscal &item = nfse.NotasFiscais().Add();
    TNFSe &n = item.NFSe();
    preencherServicoDoPerfil(n, nfs, abrir(dm.NST, "NST", "NST_CODIGO", inteiro(nfs, "NST_CODIGO")));

    // 4: the provider, from the company row.
    CarregaEmitente(&nfse);

    // 5
    vxdb::DataSet &tomador = abrir(dm.CON, "CON", "CON_CODIGO", inteiro(nfs, "CON_CODIGO"));
    // An invoice whose customer row is not found keeps an empty customer in the note, and the
    // build goes on.
    if (!tomador.IsEmpty())
        preencherTomador(n, tomador);

    // 6
    if (const int codigo = inteiro(nfs, "CON_CODIGO_INTERMEDIARIO"); codigo != 0) {
        // This moves dm.CON from the customer to the intermediary, which is why the customer's
        // fields were copied first. The dataset stays there afterwards, so later users must check
        // which row it shows.
        vxdb::DataSet &con = abrir(dm.CON, "CON", "CON_CODIGO", codigo);
        if (!con.IsEmpty()) {
            n.IntermediarioServico.RazaoSocial =
                texto(con, "CON_RAZAO").replace(QLatin1Char('&'), QLatin1Char('E'));
            n.IntermediarioServico.CpfCnpj = digitos(con, "CON_CPF");
            n.IntermediarioServico.InscricaoMunicipal = digitos(con, "CON_IM");
            // The intermediary's municipality (the ABRASF 2.03 and 2.04 layouts require it).
            n.IntermediarioServico.CodigoMunicipio =
                GetMunicipioIBGE(texto(con, "CON_CIDADE"), texto(con, "CON_UF"));
        }
    }

    // 7
    n.ConstrucaoCivil.CodigoObra = texto(nfs, "NFS_CONSTRUCAOCIVIL_CODOBRA");
    n.ConstrucaoCivil.Art = texto(nfs, "NFS_CONSTRUCAOCIVIL_ART");
    n.NfseSubstituida = texto(nfs, "NFS_NFSESUBSTITUIDA");
    n.NfseSubstituidora = texto(nfs, "NFS_NFSESUBSTITUIDORA");
    n.ValorCredito = moeda(nfs, "NFS_VALORCREDITO");
    codificado(n.DeducaoMateriais, inteiro(nfs, "NFS_DEDUCAOMATERIAIS"), {snSim, snNao});
    // By meaning: the model lists credit card before debit card.
    codificado(n.CondicaoPagamento.Condicao, inteiro(nfs, "NFS_CONDIPAG_CONDICAO"),
               {cpAVista, cpNaApresentacao, cpAPrazo, cpCartaoDebito, cpCartaoCredito});

    // 8
    vxdb::DataSet &nsp = abrir(dm.NSP, "NSP", "NFS_CODIGO", nota);
    int parcelas = 0;
    for (nsp.First(); !nsp.Eof(); nsp.Next()) {
        TParcelasCollectionItem *p = n.CondicaoPagamento.Parcelas.New();
        // Instalments are numbered here from 1 in the order the rows come; no number is read from
        // the table.
        p->Parcela = ++parcelas;
        p->DataVencimento = campo(nsp, "NSP_VENCIMENTO").AsDateTime();
        p->Valor = moeda(nsp, "NSP_VALOR");
    }
    n.CondicaoPagamento.QtdParcela = parcelas + 1;

    // 9: the screen stores how and what is deducted as the model's ordinals
    // (1 percentage, 2 value; 1 materials, 2 sub-contracting, 3 other).
    vxdb::DataSet &nsd = abrir(dm.NSD, "NSD", "NFS_CODIGO", nota);
    for (nsd.First(); !nsd.Eof(); nsd.Next()) {
        TDeducaoCollectionItem *d = n.Servico.Deducao.New();
        codificado(d->DeducaoPor, inteiro(nsd, "NSD_DEDUCAOPOR"), {dpPercentual, dpValor});
        codificado(d->TipoDeducao, inteiro(nsd, "NSD_TIPODEDUCAO"),
                   {tdMateriais, tdSubEmpreitada, tdDeducaoValor});
        d->CpfCnpjReferencia = digitos(nsd, "NSD_CPFCNPJREFERENCIA");
        d->NumeroNFReferencia = texto(nsd, "NSD_NFREFERENCIA");
        d->ValorTotalReferencia = moeda(nsd, "NSD_VALORTOTALREFERENCIA");
        d->PercentualDeduzir = moeda(nsd, "NSD_PERCENTUALDEDUZIR");
        d->ValorDeduzir = moeda(nsd, "NSD_VALORDEDUZIR");
    }

    // 10
    vxdb::DataSet &nsi = abrir(dm.NSI, "NSI", "NFS_CODIGO", nota);
    for (nsi.First(); !nsi.Eof(); nsi.Next()) {
        // Each item opens its own profile on dm.NST, which takes the dataset away from the
        // invoice's profile. The note's own data must therefore be complete before this loop
        // starts.
        vxdb::DataSet &nst = abrir(dm.NST, "NST", "NST_CODIGO", inteiro(nsi, "NST_CODIGO"));
        preencherItem(*n.Servico.ItemServico.New(), nsi, nst);
    }
}

// Generates the invoice's XML, or sends it when somenteGerar is false, through the synchronous or
// the batch service as the settings say. Generating leaves the NFS row untouched; sending stores
// batch, protocol and the note's answer in it.
void NFSeRADU_Enviar(bool somenteGerar)
{
    TraceExec(u("NFSeRADU_Enviar"), u("BIBFISNFSE561"));
    TDM &dm = BibFiscalDM();
    // 1
    if (notaAtual() == 0) {
        MsgErro(u("Erro"), u("Nenhuma nota selecionada!"));
        return;
    }
    // 2
    if (!ValidarDocumentoFiscal(u("NFSE")))
        return;
    // 3-6
    NFSeRADU_SetConfig(true);
    TRADuNFSe &nfse = NFSeRADU();
    // The generator moves on with each call, so a run that only generates, or a send that fails,
    // also uses up a batch number.
    const int numero = VXDBManager()->GenID(u("GEN_NOTASERV_LOTE"), 1);
    // Padded to five digits: 42 becomes "00042", while 123456 is not cut.
    const QString lote = QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
    // With the collection emptied, this invoice is the note at index 0, which the code below reads
    // for the file name and the answer.
    nfse.NotasFiscais().Clear();
    nfse.NotasFiscais().NumeroLote = lote;
    NFSeRADU_AddNFSELista();

    // 7
    if (somenteGerar) {
        componente([&] { return nfse.GerarLote(lote, 50, false); });
        QString pasta = nfse.Configuracoes().Arquivos().PathSalvar();
        // The folder shown is that of the file really written; PathSalvar serves only when the
        // note has no file name.
        if (nfse.NotasFiscais().Count() > 0 && !nfse.NotasFiscais()[0].NomeArq.isEmpty())
            pasta = QFileInfo(nfse.NotasFiscais()[0].NomeArq).absolutePath() + QLatin1Char('/');
        MsgInfo(u("Concluído"),
                u("Arquivo gerado em ") + pasta + u("!") + kCR + u("Localize o arquivo pelo número do RPS."));
        return;
    }

    // 8
    radunfsewebservices::TWebServices &ws = nfse.WebServices();
    const bool sincrono = inteiro(BibFiscalLinha(dm.CFG), "CFG_NFSE_SINCRONO") != 0;
    // Protocol and reception time belong to the base class, so one reference lets the code below
    // read them whichever service was used. The casts give both branches of the conditional the
    // same type.
    TNFSeWebService &operacao = sincrono ? static_cast<TNFSeWebService &>(*ws.EnviarSincrono)
                                         : static_cast<TNFSeWebService &>(*ws.EnviarLoteRPS);
    // Prefers the batch number the service holds after the call and falls back to the one
    // generated here. It is a lambda because that number is only final once the send has ended.
    auto loteInformado = [&] {
        const QString l = sincrono ? ws.EnviarSincrono->NumeroLote : ws.EnviarLoteRPS->NumeroLote;
        return l.isEmpty() ? lote : l;
    };
    // Writes what both the normal and the failed path must keep, batch and protocol, and lets the
    // caller add its own columns in the same edit of the row.
    auto gravar = [&](const std::function<void(vxdb::DataSet &)> &mais) {
        BibFiscalGravarLinha(dm.NFS, [&](vxdb::DataSet &linha) {
            campo(linha, "NFS_NUMEROLOTE").setAsString(loteInformado());
            campo(linha, "NFS_PROTOCOLO").setAsString(operacao.Protocolo);
            mais(linha);
        });
    };
    try {
        componente([&] { return sincrono ? nfse.EnviarSincrono(lote, true) : nfse.Enviar(lote, true); });
    } catch (...) {
        // The provider took the batch but what came after failed: the row
        // keeps batch, protocol and reception time, so the batch can be
        // followed up, before the error shows.
        if (!operacao.Protocolo.isEmpty() || operacao.DataRecebimento.isValid())
            gravar([&](vxdb::DataSet &linha) {
                gravarValor(campo(linha, "NFS_DHRECEBIMENTO"), operacao.DataRecebimento);
            });
        // The error goes on to the caller after the row is saved. With neither protocol nor
        // reception time there is nothing to follow up, and the row stays as it was.
        throw;
    }
    // The response object can be absent; the messages are then empty and the success dialog is
    // shown.
    const TretEnvLote *resposta =
        sincrono ? ws.EnviarSincrono->RetEnvLote.get() : ws.EnviarLoteRPS->RetEnvLote.get();
    const QString mensagens = resposta ? MensagensRetornoEnvio(resposta->InfRec) : QString();

    // 9
    gravar([&](vxdb::DataSet &linha) {
        const TNFSe &n = nfse.NotasFiscais()[0].NFSe();
        campo(linha, "NFS_CODIGOVERIFICACAO").setAsString(n.CodigoVerificacao);
        campo(linha, "NFS_NUMERO").setAsString(n.Numero);
        // The note's own reception time comes first, then the service's; if neither is valid the
        // column becomes null.
        gravarValor(campo(linha, "NFS_DHRECEBIMENTO"),
                    n.dhRecebimento.isValid() ? n.dhRecebimento : operacao.DataRecebimento);
        campo(linha, "NFS_SITUACAO").setAsString(n.Situacao);
    });

    // 10
    const QString cabecalho = u("LOTE: ") + loteInformado() + kCR + u("PROTOCOLO: ") + operacao.Protocolo;
    // The row has already been written at this point, so a batch answered with messages still
    // keeps its protocol and number. The provider's text is masked like the raised errors, since
    // it does not pass through componente.
    if (!mensagens.isEmpty())
        MsgErro(u("Erro"), u("Foram encontrados erros!") + kCR + cabecalho + kCR + semSegredos(mensagens));
    else
        MsgInfo(u("Concluído"), u("Processo concluído!") + kCR + cabecalho);
}

// Cancels the selected invoice at the city hall: confirmation, note loaded from its file, code and
// reason asked, then the call. Leaving at any question before the reason sends nothing.
void NFSeRADU_Cancelar()
{
    TraceExec(u("NFSeRADU_Cancelar"), u("BIBFISNFSE638"));
    TDM &dm = BibFiscalDM();
    const QString titulo = u("Cancelamento de NFS-e");
    // 1
    if (MsgPergunta(u("Cancelamento"), u("Tem certeza que deseja cancelar a NFS-e selecionada?")) != 1)
        return;
    // 2-3: the provider's reader reads the file, so the component is set
    // up for the invoice first.
    NFSeRADU_SetConfig(false);
    if (!carregarNFSeDaNota(true))
        return;
    TRADuNFSe &nfse = NFSeRADU();

    // 4
    QVariant entrada;
    if (!GetValueForm(0, titulo,
                      u("Informe o código de cancelamento 1, 2 ou 3 (1 = erro de emissão / 2 = serviço não "
                        "concluído / 3 = rps cancelado na emissão)"),
                      QString(), entrada))
        entrada = QString();
    // A closed dialog arrives here as an empty text and fails the test below, so cancelling the
    // question ends the operation.
    const QString codigo = entrada.toString().trimmed();
    if (codigo != QLatin1String("1") && codigo != QLatin1String("2") && codigo != QLatin1String("3")) {
        MsgErro(u("Erro"), u("O código de cancelamento deve ser 1, 2 ou 3!") + kCR +
                               u("1 = erro de emissão") + kCR + u("2 = serviço não concluído") + kCR +
                               u("3 = RPS cancelado na emissão"));
        return;
    }
    // 5
    QVariant entradaMotivo;
    if (!GetValueForm(0, titulo, u("Informe o motivo (obrigatório em alguns provedores)"), QString(),
                      entradaMotivo))
        entradaMotivo = QString();
    // The reason may be empty: closing this dialog does not stop the operation, as only some
    // providers require it.
    const QString motivo = entradaMotivo.toString();

    // 6
    NFSeRADU_SetConfig(true);
    // The certificate was loaded just above, only once the answers were accepted. The reason is
    // put on the note already loaded at index 0, the one CancelarNFSe works on.
    nfse.NotasFiscais()[0].NFSe().MotivoCancelamento = motivo;

    // 7
    const bool cancelada = componente([&] { return nfse.CancelarNFSe(codigo); });
    // The reason is saved on the row only when the component reports the cancellation as done; the
    // answer is shown in either case.
    if (cancelada)
        BibFiscalGravarLinha(dm.NFS, [&](vxdb::DataSet &linha) {
            campo(linha, "NFS_MOTIVOCANCELAMENTO").setAsString(motivo);
        });

    // 8
    TNFSeCancelarNFSe &op = *nfse.WebServices().CancNFSe;
    QString mensagens;
    QString codigoResposta;
    // The operation's own time is preferred, then the one in the response. If neither is valid the
    // summary shows the label with a blank.
    QDateTime quando = op.DataHora;
    if (op.RetCancNFSe) {
        mensagens = MensagensRetornoCancelamento(op.RetCancNFSe->InfCanc);
        codigoResposta = op.RetCancNFSe->InfCanc.Pedido.CodigoCancelamento;
        if (!quando.isValid())
            quando = op.RetCancNFSe->InfCanc.DataHora;
    }
    const QString data = quando.isValid() ? quando.toString(u("dd/MM/yyyy - HH:mm:ss")) : QString();
    const QString resumo = u("Código Cancelamento: ") + codigoResposta + kCR + u("Data / Hora: ") + data;
    if (mensagens.isEmpty())
        MsgInfo(u("Processo concluído"), u("Processo concluído!") + kCR + resumo);
    else
        MsgErro(u("Erro"), resumo + kCR + semSegredos(mensagens));
}

// Prints the invoice from its XML file, not from the tables, so the note must have been saved or
// be picked by the user. No certificate is loaded, as nothing is signed or sent here.
void NFSeRADU_DANFSE()
{
    TraceExec(u("NFSeRADU_DANFSE"), u("BIBFISNFSE686"));
    TDM &dm = BibFiscalDM();
    // 1
    if (notaAtual() == 0) {
        MsgErro(u("Erro"), u("Nenhuma nota selecionada!"));
        return;
    }
    // 2-4
    NFSeRADU_SetConfig(false);
    if (!carregarNFSeDaNota(false))
        return;
    // 5
    vxdb::DataSet &nfs = BibFiscalLinha(dm.NFS);
    const int cliente = inteiro(nfs, "CON_CODIGO");
    vxdb::DataSet *con = &BibFiscalLinha(dm.CON);
    // dm.CON may be empty or still on another person, for instance the intermediary left there by
    // NFSeRADU_AddNFSELista. Without this check the e-mail could go with the wrong address.
    if (con->IsEmpty() || inteiro(*con, "CON_CODIGO") != cliente)
        con = &abrir(dm.CON, "CON", "CON_CODIGO", cliente);
    // 6
    CarregaEmitente(nullptr);
    // 7: logo, PDF file (none: the preview), city hall's heading, printer
    // (-1: the default), the component and the customer's e-mail.
    vxdb::DataSet &cfg = BibFiscalLinha(dm.CFG);
    // The print is reached by its registered name and its arguments by position, so their order
    // and types must match what that print reads.
    entrypoints::RunPrint(u("radu_imprimirdanfse"),
                          {texto(cfg, "CFG_NFSE_LOGODANFEPREF"), QString(), texto(cfg, "CFG_NFSE_NOMEPREF"),
                           -1, QVariant::fromValue<QObject *>(static_cast<QObject *>(&NFSeRADU())),
                           texto(*con, "CON_MAIL")},
                          u("DANFSe"));
}

// Gives the city hall's link for the current invoice. The provider's settings must be loaded
// first, since the link is built by the component.
QString NFSeRADU_GetLink()
{
    TraceExec(u("NFSeRADU_GetLink"), u("BIBFISNFSE733"));
    TDM &dm = BibFiscalDM();
    NFSeRADU_SetConfig(false);
    vxdb::DataSet &nfs = BibFiscalLinha(dm.NFS);
    // A blank or non-numeric number raises the conversion error, so an invoice that has not
    // received its number yet gets no link.
    const int numero = rtl::StrToInt(texto(nfs, "NFS_NUMERO"));
    return NFSeRADU().LinkNFSe(numero, texto(nfs, "NFS_CODIGOVERIFICACAO"), QString());
}

// Gives the sending answer's messages in the same form as the cancellation's; an empty result
// means the provider sent none.
QString MensagensRetornoEnvio(const TInfRec &resposta)
{
    return mensagensDe(resposta.MsgRetorno);
}

QString MensagensRetornoCancelamento(const TInfCanc &resposta)
{
    return mensagensDe(resposta.MsgRetorno);
}
