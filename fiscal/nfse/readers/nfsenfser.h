#pragma once
// The document reader of the NFS-e side: one XML text, an RPS or an NFS-e in
// the layout of some provider, read into a TNFSe. It tells the two apart by
// markers in the text, finds the provider through Cidades.ini when none is
// set, reads what every NFS-e carries (number, dates, indicators,
// cancellation, substitution) and runs the layout's reader. It reads through
// TLeitor, a text scanner: the first match wins and blocks are cut by their
// tag names, so the readers are written against what it finds, not against a
// tree. Missing elements read as empty; a malformed number or date, and a
// missing Cidades.ini, throw.
#include "currency.h"
#include "dfeleitor.h"
#include "nfsetipos.h"

#include <QString>

class TNFSe;
class TEndereco;
class TItemServicoCollectionItem;
class TIdentificacaoRps;
class TContato;

// Settings that travel with the reader; nothing of this system reads them.
class TLeitorOpcoes
{
  public:
    QString PathArquivoMunicipios;
    QString PathArquivoTabServicos;
};

class TNFSeR
{
  public:
    explicit TNFSeR(TNFSe &ANFSe);
    TNFSeR(const TNFSeR &) = delete;
    TNFSeR &operator=(const TNFSeR &) = delete;

    // Reads Leitor.Arquivo: an NFS-e when it carries an NFS-e marker (tested
    // first), else an RPS when it carries an RPS marker; false for neither
    // (the model untouched) and for a layout without a reader.
    bool InterpretarDocumento();
    bool InterpretarRps();
    bool InterpretarNfse();

    // The provider Cidades.ini (in PathIniCidades) names for the
    // municipality; proNenhum when it names none or an unknown one. Throws
    // VOVUrURaZazerurar "Arquivo de Parâmetro não encontrado: <file>" when
    // the file is missing. The file is read once per path and modification time.
    TnfseProvedor ProvedorPorMunicipio(const QString &codigoMunicipio) const;

    // Service-list item code and its description from the service block in
    // Leitor.Grupo, in the provider's form (14.01, 1401, 14.1, 1401 as a number).
    void LerItemListaServico();
    // The code in Servico.ItemListaServico in the provider's form, a number
    // below 100 taken as an item with sub-item 01, and its description.
    void FormatarItemListaServico();

    // Layout readers; true in every case.
    bool LerRpsABRASFv1();
    bool LerNfseABRASFv1();
    bool LerRpsABRASFv2();
    bool LerNfseABRASFv2();
    bool LerRpsISSDSF();
    bool LerNfseISSDSF();
    bool LerRpsSiat();
    bool LerNfseSiat();
    bool LerRpsSP();
    // False when the document holds neither an NFe nor a CompNfse element.
    bool LerNfseSP();
    // Infisc: false for a document without "<NFS-e>" and "<infNFSe "; the
    // 1.1 reader for ve110, the 1.0 one for any other version.
    bool LerNfseInfisc();
    bool LerNfseInfiscV10();
    bool LerNfseInfiscV11();
    // Agili: version 1.00 for ve100, version 2 for any other version.
    bool LerRpsAgili();
    bool LerNfseAgili();
    // EL: the RPS (true in every case) and the NFS-e in the web service's
    // note form or the Nfse form (false for a document with neither).
    bool LerRpsEL();
    bool LerNfseEL();
    // Equiplano: the RPS (true in every case) and the NFS-e in the short
    // (<nfse>) or long form (false for a document with neither).
    bool LerRpsEquiplano();
    bool LerNfseEquiplano();
    // Giap: the NFS-e, and the layout's RPS (same root) as an NFS-e without
    // a number; false for a document without notaFiscal.
    bool LerNfseGiap();
    // SigIss: the flat DadosNota; false for a document without it.
    bool LerNfseSigIss();
    // Governa: the RPS (false without LoteRps or without its Rps) and the
    // NFS-e (true in every case).
    bool LerRpsGoverna();
    bool LerNfseGoverna();
    // CONAM: the NFS-e as a Reg20Item record or a CompNfse block (true in
    // every case, nothing read when the document has neither).
    bool LerNfseCONAM();
    // AssessorPublico: the provider's NOTA record (true in every case).
    bool LerRpsAssessorPublico();
    // IPM: the provider's NFS-e (true in every case, also without an nfse
    // element).
    bool LerNfseIPM();
    // SMARAPD: the RPS its writer writes and the provider's NFS-e; true in
    // every case.
    bool LerRpsSMARAPD();
    bool LerNfseSMARAPD();
    // Elotech: the NFS-e in an NFe or a CompNfse block (false for a document
    // with neither).
    bool LerNfseElotech();

    int NivelNfse = 0; // level of the NFS-e block: 1 when found, else 0
    TLeitor Leitor;
    TNFSe &NFSe;
    TLeitorOpcoes Opcoes;
    QString VersaoXML;
    TnfseProvedor Provedor = proNenhum;
    bool TabServicosExt = false;
    TnfseProvedor ProvedorConf = proNenhum;
    QString PathIniCidades;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    TLayOutXML LayoutXML = loNone;
    TnfseSimNao Producao = snSim;

  private:
    void DetectarProvedorRps();
    void DetectarProvedorNfse();
    void LerElementosNfse();
    void LerCancelamentoESubstituicao();

    // Readers with the provider's text forms; a text the form cannot take
    // throws the reader's invalid-content exception naming tag and text.
    QDateTime LerDataHora(const QString &tag) const;
    QDateTime LerData(const QString &tag) const;
    QDateTime LerDataNoPadrao(const QString &tag, const QString &padrao) const;
    QDateTime LerDataCurta(const QString &tag) const;
    QString Texto(const QString &tag) const;
    double Decimal(TdfeTipoCampo tipo, const QString &tag) const;
    rtl::Currency Moeda(const QString &tag) const; // a tcDe2 element
    // The municipality of the PrestadorServico block in Grupo: the digits of
    // CodigoMunicipio, or Cidade as read.
    QString MunicipioDoPrestadorServico() const;
    // The values of the service from the Valores block in Grupo.
    void LerValoresABRASFv1(bool aliquotaCentesimos, bool totalRecebido);
    // The address of a party of the ABRASF layouts from the block in Grupo:
    // the street from EnderecoDescricao (comDescricao) or Endereco, the
    // municipality from CodigoMunicipio, Cidade or (comIbge)
    // CodigoMunicipioIBGE, repaired as RepararCodigoMunicipioABRASF says
    // (only a code above "0" when soAcimaDeZero), with its name; the country
    // (comPais).
    void LerEnderecoABRASF(TEndereco &e, bool comDescricao, bool comPais = false, bool comIbge = false,
                           bool soAcimaDeZero = false) const;
    // ABRASF 2: the competence in the provider's form, from Grupo.
    QString LerCompetenciaABRASFv2(bool daNfse) const;
    // ABRASF: the net value and the calculation base worked out when absent.
    void CompletarValoresABRASF();
    // ABRASF 2 NFS-e, one group each, in the order LerNfseABRASFv2 calls
    // them. The NFS-e's own groups at a level (that of the NFS-e block's
    // children): its values, the provider with its address and contact, the
    // issuing body, the construction site and the intermediary.
    void LerValoresNfseABRASFv2(int nivel);
    void LerPrestadorServicoABRASFv2(int nivel);
    void LerOrgaoGeradorABRASFv2(int nivel);
    void LerConstrucaoCivilNfseABRASFv2(int nivel);
    void LerIntermediarioNfseABRASFv2(int nivel);
    // The declaration found at the level (its Id for the rows with one
    // service per item); the level of its parts: one below it, or the same
    // level without one.
    int LerDeclaracaoNfseABRASFv2(int nivel);
    // The competence, the special regime and the Simples and incentive flags.
    void LerIndicadoresNfseABRASFv2();
    // The RPS (its date, status, identification and the one it replaces)
    // from the declaration's parts at level d, or straight from them.
    void LerRpsNfseABRASFv2(int d);
    QDateTime LerDataRpsNfseABRASFv2() const;
    void LerIdentificacaoRpsNfseABRASFv2(int nivel);
    void LerIdentificacaoRpsABRASFv2(TIdentificacaoRps &r, bool tipoFixo);
    // The withheld ISS in a group of its own at the NFS-e's level.
    void LerIssRetidoEmGrupoABRASFv2();
    // The service in Grupo with its values and withheld ISS, completed.
    void LerServicoNfseABRASFv2(int d);
    void LerValoresServicoNfseABRASFv2();
    void LerRetidoNfseABRASFv2();
    // One item a Servico element, the service's deductions and federal
    // taxes summed from them.
    void LerServicosPorItemABRASFv2(int d);
    void LerValoresItemABRASFv2(TItemServicoCollectionItem &item);
    // The declaration's provider, taker and ValoresServico group.
    void LerPrestadorNfseABRASFv2(int d);
    void LerTomadorNfseABRASFv2(int d);
    void LerGrupoValoresServicoABRASFv2(int d);
    // The Cpf of the CpfCnpj block in Grupo, else its Cnpj.
    QString CpfOuCnpjABRASFv2() const;
    void LerContatoABRASFv2(TContato &c) const;
    // The federal taxes and their rates of the flat layouts (DSF, Siat, SP),
    // from Grupo: ValorPIS ... ValorCSLL and AliquotaPIS ... AliquotaCSLL.
    void LerTributosFederais();
    // Infisc: an element's text as an integer; a text that is none, an
    // absent or empty element included, throws the invalid-content
    // exception naming the tag.
    int InteiroInfisc(const QString &tag) const;
    // DataEmissao from dEmi ("yyyy-mm-dd") and hEmi ("hh:mm") of Grupo, and
    // dEmi's text as the competence; a part that is no number, or a date or
    // time that cannot be, throws the invalid-content exception.
    void LerEmissaoInfisc();
    // A party's address from the Infisc block in Grupo, with the
    // municipality's name ("Name/UF") and, comPais, the country.
    void LerEnderecoInfisc(TEndereco &e, bool comPais);
    // Infisc: an item's quantity, unit value (comValorTotal: and its total),
    // service value, discount, ISS base, rate and value and the withheld
    // taxes from its serv block in Grupo; IR, PIS, COFINS and CSLL under the
    // version's tags.
    void LerValoresItemInfisc(TItemServicoCollectionItem &item, bool comValorTotal, const QString &tagIr,
                              const QString &tagPis, const QString &tagCofins, const QString &tagCsll);
    // The DSF and Siat layouts share their readers; the layout tells the
    // derived values of the NFS-e apart.
    bool LerRpsDSF();
    bool LerNfseDSF(TLayOutXML layout);
    // The service of the DSF layouts from Grupo: activity, rate, ISS
    // collection, place, operation and taxation with the flags their letters
    // give, the federal taxes and rates; daNfse: the NFS-e's rules for the
    // place and the nature of the operation.
    void LerServicoDSF(bool daNfse);
    // The items of the whole document added to the service, their totals
    // summed into ValorServicos.
    void LerItensDSF();
    // EL: the provider, taker, items, values and observation groups, each
    // at level 2 of the block at level 1.
    void LerBlocosEL();
    // Equiplano: the cancellation block found at level 1 (the cancelled
    // state with its date and reason, and the Cancelada flag when
    // marcaCancelada); false when there is none.
    bool LerCancelamentoEquiplano(bool marcaCancelada);
    // Equiplano: a party's address from its block in Grupo (comIbge: with
    // the municipality's IBGE code).
    void LerEnderecoEquiplano(TEndereco &e, bool comIbge);
    // An element's number written with a decimal comma, read as money under
    // the Brazilian settings whatever the workstation's; an absent, empty or
    // malformed text throws the invalid-content exception naming the tag.
    rtl::Currency MoedaComVirgula(const QString &tag) const;
    // The tags under which the flat layouts of CONAM and Governa give the
    // provider's name, CNPJ and address; the state and municipal
    // registrations are IEPr and CodCadBic in both.
    struct TTagsPrestadorNFSe
    {
        QStringView razaoSocial, cnpj, logradouro, numero, bairro, complemento, municipio, cep, uf;
    };
    // PrestadorServico's name, identification and address from Grupo.
    void LerPrestadorPorTags(const TTagsPrestadorNFSe &tags);
    // SMARAPD: a read started on the whole text, with the note's service
    // total and items emptied;
    // a date of the dd/mm/yyyy form (a text that is none throws the
    // invalid-content exception); the provider from the four letterhead
    // lines; the ISS, net value and base worked out from what was read.
    void IniciarLeituraSMARAPD();
    QDateTime LerDataDiaMesAno(const QString &tag) const;
    void LerTimbreSMARAPD();
    void TotaisSMARAPD();
};

namespace nfsenfser {

// The date and time of a text in a pattern of "DD", "MM", "YYYY" and
// "hh:nn:ss" ("DD/MM/YYYY hh:nn:ss"): ".", "-" and "/" separate the date,
// ":" the time, the time may be left out. Empty or "0" gives the empty date;
// a text that does not fit throws rtl::EConvertError.
QDateTime DataNoPadrao(const QString &texto, const QString &padrao);

// A municipality code as a provider's document gives it: six digits are
// completed to the seven-digit code of the municipality table that begins
// with them; any other length, or six digits no municipality begins with,
// stay as given.
QString CompletarCodigoMunicipio(const QString &codigo);

// A municipality code of the ABRASF layouts shorter than seven characters:
// its first two characters and the number of its characters 3 to 7 in five
// digits (0 when they are no number), so 35123 gives 3500123 and an empty
// code 00000. A code of seven characters or more stays as it is.
QString RepararCodigoMunicipioABRASF(const QString &codigo);

// How many times Cidades.ini files were read from disk in this process.
int LeiturasCidadesIni();

} // namespace nfsenfser
