/*
 * Keeps the IBPT tax rates in the IBP dataset, fetches missing or expired rows from the web API,
 * and adds up a document's approximate taxes into one line of text. A lookup leaves IBP on the
 * wanted row, appending it if needed; posting a row that has no version fires IBPAfterPost, whose
 * query fills or deletes that row. Lookup, query and tax calculation share IBP's current row, so
 * moving it between them changes the result. InstalarEventosIBPT has to run first, or an appended
 * row gets neither key nor rates. For a document, call ZerarTotaisIBPT, then CalcularTributosIBPT
 * per item, then TextoTributosAproximados.
 */
#include "dm_ibpt.h"

#include "bibfiscal_dm.h"
#include "chavesconfig.h"
#include "dm.h"
#include "vx_cripto.h"
#include "raduibptax.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_math.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace {

const QString kTraceDMIBPT = QStringLiteral("DMIBPT");

QString traceDMIBPT(int linha)
{
    return kTraceDMIBPT + QString::number(linha);
}

QString &pastaACIBPT()
{
    static QString pasta;
    return pasta;
}

// Set while ConsultarIBPTWeb writes the row: its own post must not query again.
bool &gravandoIBPT()
{
    static bool gravando = false;
    return gravando;
}

vxdb::Field &campoIBP(const char *campo)
{
    return BibFiscalDM().IBP.FieldByName(QLatin1String(campo));
}

QString textoIBP(const char *campo)
{
    return campoIBP(campo).AsString();
}

// The order of the tests matters: the key field is read once the dataset is known to be open and
// not empty. A row with a blank key counts as no row.
bool temLinhaIBP()
{
    TDM &dm = BibFiscalDM();
    return dm.IBP.Active() && !dm.IBP.IsEmpty() && !textoIBP("IBP_UUID").trimmed().isEmpty();
}

void semLinhaIBPT()
{
    MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma tabela na tela para atualizar!"));
}

} // namespace

// One static instance serves the whole program, so totals and the silent flag carry over from call
// to call until something resets them.
TIBPTEstado &IBPTEstado()
{
    static TIBPTEstado estado;
    return estado;
}

QString IBPTToken()
{
    const QString secao = QStringLiteral("IBPT"), chave = QStringLiteral("TOKEN");
    const QString guardado = LoadConfig(secao, chave, QString()).toString().trimmed();
    // A token typed in clear (as earlier versions kept it) is scrambled the
    // first time it is read.
    if (SegredoEmClaro(guardado, TChaveConfig::Ibpt))
        SaveConfig(secao, chave, Encripta(guardado, ChaveConfig(TChaveConfig::Ibpt)));
    // guardado still holds the text as it was read, even when the scrambled form has just been
    // saved, so SegredoLido has to cope with both forms.
    return SegredoLido(guardado, TChaveConfig::Ibpt).trimmed();
}

QString IBPTCNPJ()
{
    return LoadConfig(QStringLiteral("IBPT"), QStringLiteral("CNPJ"), QString()).toString().trimmed();
}

QString IBPTHost()
{
    return LoadConfig(QStringLiteral("IBPT"), QStringLiteral("HOST"), QString()).toString().trimmed();
}

void DefinirPastaCertificadosIBPT(const QString &pasta)
{
    pastaACIBPT() = pasta;
}

// The settings are read again on each call, so a changed token or host takes effect at the next
// query.
void ConfigurarIBPTax(TRADuIBPTax &componente)
{
    componente.setToken(IBPTToken());
    componente.setCNPJEmpresa(IBPTCNPJ());
    componente.setHost(IBPTHost());
    componente.setPastaCertificadosAC(pastaACIBPT());
}

// On true, IBP stays on the row found, and callers read the rates from there. A blank code or
// state returns false before IBP is touched, so its former row is then still current.
bool LocalizarIBPT(const QString &Codigo, const QString &EX, bool Silencioso, const QString &UF)
{
    TraceExec(QStringLiteral("TDM.LocalizarIBPT"), traceDMIBPT(1));
    const QString codigo = Codigo.trimmed();
    const QString uf = UF.trimmed();
    const QString ex = EX.trimmed();
    if (codigo.isEmpty() || uf.isEmpty())
        return false;
    TDM &dm = BibFiscalDM();
    QString condicao = QStringLiteral("WHERE IBP_CODIGO = :CODIGO AND IBP_UF = :UF");
    // A row without EX may hold null or an empty string, and both must match. Each branch keeps
    // the :EX parameter, so the assignment below works for either.
    condicao += ex.isEmpty() ? QStringLiteral(" AND (IBP_CODIGOEX IS NULL OR IBP_CODIGOEX = :EX)")
                             : QStringLiteral(" AND IBP_CODIGOEX = :EX");
    dm.IBP.Close();
    dm.IBP.setSelectSQL(QStringLiteral("SELECT * FROM IBPT ") + condicao);
    dm.IBP.ParamByName(QStringLiteral("CODIGO")).setAsString(codigo);
    dm.IBP.ParamByName(QStringLiteral("UF")).setAsString(uf);
    dm.IBP.ParamByName(QStringLiteral("EX")).setAsString(ex);
    dm.IBP.Open();
    dm.IBP.First();
    if (!dm.IBP.IsEmpty() && textoIBP("IBP_CODIGO") == codigo)
        return true;
    // Without a token the API cannot be asked: only the rows already kept count.
    if (IBPTToken().isEmpty())
        return false;

    // The flag reaches ConsultarIBPTWeb through the shared state, because that call is made by the
    // post event and takes no arguments. Both the normal and the error path put the earlier value
    // back.
    TIBPTEstado &estado = IBPTEstado();
    const bool anterior = estado.Silencioso;
    estado.Silencioso = Silencioso;
    try {
        // IBPAfterInsert gives the new row its key here. IBP_VERSAO is left blank on purpose: that
        // is what makes IBPAfterPost start the query.
        dm.IBP.Append();
        campoIBP("IBP_CODIGO").setAsString(codigo);
        campoIBP("IBP_CODIGOEX").setAsString(ex);
        campoIBP("IBP_UF").setAsString(uf);
        for (const char *taxa :
             {"IBP_NACIONALFEDERAL", "IBP_IMPORTADOSFEDERAL", "IBP_ESTADUAL", "IBP_MUNICIPAL"})
            campoIBP(taxa).setAsFloat(0);
        // The post's after-post event asks the API for the rates.
        VXDBManager()->PostDataSet(&dm.IBP);
    } catch (...) {
        estado.Silencioso = anterior;
        // After a failed post the row can still be in insert or edit, see InstalarEventosIBPT;
        // cancelling takes it off the list before the error goes on.
        if (dm.IBP.State() == vxdb::DataSetState::Insert || dm.IBP.State() == vxdb::DataSetState::Edit)
            dm.IBP.Cancel();
        throw;
    }
    estado.Silencioso = anterior;
    // The query run by the post deletes the row when the code is unknown, so a post without an
    // error does not yet mean that a rate exists.
    return !dm.IBP.IsEmpty() && textoIBP("IBP_CODIGO") == codigo;
}

// Works on IBP's current row and ends with that row either filled or deleted, except when it
// returns early for lack of a row or token or when an error is thrown. Silent mode suppresses the
// messages about the token and the unknown code, not exceptions.
void ConsultarIBPTWeb()
{
    TraceExec(QStringLiteral("TDM.ConsultarIBPTWeb"), traceDMIBPT(2));
    if (!temLinhaIBP()) {
        semLinhaIBPT();
        return;
    }
    const bool silencioso = IBPTEstado().Silencioso;
    if (IBPTToken().isEmpty()) {
        if (!silencioso)
            MsgErro(QStringLiteral("Erro"), QStringLiteral("Token do IBPT não configurado!"));
        return;
    }
    TDM &dm = BibFiscalDM();
    TRADuIBPTaxTributosDTO tabela;
    {
        TRADuIBPTax componente;
        ConfigurarIBPTax(componente);
        const QString codigo = textoIBP("IBP_CODIGO").trimmed();
        const QString uf = textoIBP("IBP_UF");
        // The length alone picks the query: an 8-character code such as 22030000 is asked as a
        // product (NCM), one of any other length as a service (NBS).
        if (codigo.size() == 8) {
            const QString ex = textoIBP("IBP_CODIGOEX").trimmed();
            TRADuIBPTaxProdutoDTO produto;
            // The API call takes EX as a number: blank becomes 0 and "01" becomes 1.
            componente.ConsultaProdutoAPI(codigo, uf, rtl::StrToInt(ex.isEmpty() ? QStringLiteral("0") : ex),
                                          QStringLiteral("TESTE"), QStringLiteral("UN"), 1,
                                          QStringLiteral("SEM GTIN"), QString(), produto);
            tabela = produto;
        } else {
            TRADuIBPTaxServicoDTO servico;
            componente.ConsultaServicoAPI(codigo, uf, QStringLiteral("TESTE"), QStringLiteral("UN"), 1,
                                          servico);
            tabela = servico;
        }
    }

    bool gravou = false;
    // A description of "NULL", in any letter case, stands for no table: nothing is written, gravou
    // stays false and the row is deleted below.
    if (tabela.Descricao.toUpper() != QLatin1String("NULL")) {
        dm.IBP.Edit();
        campoIBP("IBP_DESCRICAO").setAsString(tabela.Descricao);
        campoIBP("IBP_ESTADUAL").setAsFloat(tabela.Estadual);
        campoIBP("IBP_IMPORTADOSFEDERAL").setAsFloat(tabela.Importado);
        campoIBP("IBP_NACIONALFEDERAL").setAsFloat(tabela.Nacional);
        campoIBP("IBP_MUNICIPAL").setAsFloat(tabela.Municipal);
        for (const auto &[campo, data] :
             {std::pair{"IBP_INICIO", tabela.VigenciaInicio}, std::pair{"IBP_FIM", tabela.VigenciaFim}}) {
            // An invalid date is stored as null, which AtualizarLinhaIBPT later reads as expired,
            // so the row is queried again.
            if (data.isValid())
                campoIBP(campo).setAsDate(data);
            else
                campoIBP(campo).Clear();
        }
        campoIBP("IBP_CHAVE").setAsString(tabela.Chave);
        campoIBP("IBP_VERSAO").setAsString(tabela.Versao);
        campoIBP("IBP_FONTE").setAsString(tabela.Fonte);
        // The flag must drop on the error path too; left on, it would stop later posts from
        // querying.
        gravandoIBPT() = true;
        try {
            VXDBManager()->PostDataSet(&dm.IBP);
        } catch (...) {
            gravandoIBPT() = false;
            if (dm.IBP.State() == vxdb::DataSetState::Edit)
                dm.IBP.Cancel();
            throw;
        }
        gravandoIBPT() = false;
        gravou = true;
    }
    // A row written without a version is dropped as well, since a blank version marks a row as
    // unfilled. The message comes before the delete because it reads the code and EX from that
    // row.
    if (!gravou || textoIBP("IBP_VERSAO").trimmed().isEmpty()) {
        if (!silencioso)
            MsgErro(QStringLiteral("Erro"), QStringLiteral("O código NCM/NBS informado não é válido!") +
                                                QStringLiteral("\r\nNCM/NBS: ") + textoIBP("IBP_CODIGO") +
                                                QStringLiteral("\r\n EX da TIPI: ") +
                                                textoIBP("IBP_CODIGOEX"));
        VXDBManager()->DeleteRecord(&dm.IBP);
    }
}

void AtualizarLinhaIBPT()
{
    TraceExec(QStringLiteral("TDM.AtualizarLinhaIBPT"), traceDMIBPT(3));
    if (!temLinhaIBP()) {
        semLinhaIBPT();
        return;
    }
    // A row without an end date was never filled: long past.
    const QDate fim = campoIBP("IBP_FIM").IsNull() ? QDate() : campoIBP("IBP_FIM").AsDate();
    if (!fim.isValid() || rtl::Now() > QDateTime(fim, QTime(0, 0)))
        ConsultarIBPTWeb();
}

void AtualizarTabelasIBPT()
{
    TraceExec(QStringLiteral("TDM.AtualizarTabelasIBPT"), traceDMIBPT(4));
    if (!temLinhaIBP()) {
        semLinhaIBPT();
        return;
    }
    if (IBPTToken().isEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Token do IBPT não configurado!"));
        return;
    }
    // An answer of 1 means go ahead; any other leaves the rows as they are.
    if (MsgPergunta(QStringLiteral("Atualizar IBPT"),
                    QStringLiteral("Deseja atualizar as tabelas da lista?")) != 1)
        return;
    TDM &dm = BibFiscalDM();
    // The keys first: a row deleted as invalid then cannot make the walk skip the next one.
    QStringList chaves;
    // Loads the remaining rows so that the key list covers the whole result.
    dm.IBP.FetchAll();
    for (dm.IBP.First(); !dm.IBP.Eof(); dm.IBP.Next())
        chaves << textoIBP("IBP_UUID");
    // Locate brings each row back by key and passes over those no longer there. Rows still within
    // their validity are left without a query.
    for (const QString &chave : chaves)
        if (dm.IBP.Locate(QStringLiteral("IBP_UUID"), chave))
            AtualizarLinhaIBPT();
    MsgInfo(QStringLiteral("Atualizar IBPT"), QStringLiteral("Atualização concluída!"));
}

void Removertodasastabelas1Click()
{
    TraceExec(QStringLiteral("TDM.Removertodasastabelas1Click"), traceDMIBPT(5));
    if (MsgPerguntaAviso(
            QStringLiteral("Remover Tabelas"),
            QStringLiteral("Deseja apagar todas as tabelas?\r\nAVISO! É recomendável fazer isso "
                           "apenas se deseja baixar todas as tabelas novamente. Isso pode ser útil "
                           "quando houver cancelamento de ncms por parte do governo.")) != 1)
        return;
    VXDBManager()->ExecuteScript(QStringLiteral("DELETE FROM IBPT"), false);
    // The list on the screen shows the empty table.
    TDM &dm = BibFiscalDM();
    // A list that was closed stays closed.
    if (dm.IBP.Active()) {
        dm.IBP.Close();
        dm.IBP.Open();
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!"));
}

// The key is set at insertion because temLinhaIBP refuses a row without one, and the batch refresh
// finds its rows by it.
void IBPAfterInsert()
{
    campoIBP("IBP_UUID").setAsString(GetGUID(true));
}

// Queries just for rows with a blank version, so posting a filled row costs no web call. The flag
// breaks the loop in which the query's own post would start another query.
void IBPAfterPost()
{
    if (!gravandoIBPT() && textoIBP("IBP_VERSAO").trimmed().isEmpty())
        ConsultarIBPTWeb();
}

void InstalarEventosIBPT(TDM &dm)
{
    dm.IBPAfterInsert = [](vxdb::DataSet &) { IBPAfterInsert(); };
    dm.IBPAfterPost = [](vxdb::DataSet &) { IBPAfterPost(); };
    // A row whose query fails goes back to insert or edit, so the caller can
    // cancel it: the list never shows a row the database rolled back.
    dm.IBP.KeepEditOnAfterPostError = true;
}

// Call it before the first item of each document, or the previous document's amounts stay in the
// sums. The silent flag is not touched.
void ZerarTotaisIBPT()
{
    TraceExec(QStringLiteral("TDM.ZerarTotaisIBPT"), traceDMIBPT(6));
    TIBPTEstado &e = IBPTEstado();
    e.FederalNacional = 0;
    e.FederalImportado = 0;
    e.Estadual = 0;
    e.Municipal = 0;
    e.Base = 0;
    e.Fonte.clear();
}

// For example, 33.33 at a rate of 4.2 gives 1.39986, returned as 1.40. Rounding is done per item
// and tax, so totals are sums of rounded amounts.
double ValorTributoIBPT(double Valor, const QString &Coluna)
{
    return Arredondar(Valor * BibFiscalDM().IBP.FieldByName(Coluna).AsFloat() / 100.0, 2);
}

// With origin 0, a value of 100 and rates of 13.45 national, 18 state and 0 municipal, the result
// is 13.45 + 18 + 0 = 31.45.
double CalcularTributosIBPT(const QString &Codigo, const QString &EX, int Origem, double Valor,
                            const QString &UF)
{
    TraceExec(QStringLiteral("TDM.CalcularTributosIBPT"), traceDMIBPT(7));
    if (!LocalizarIBPT(Codigo, EX, false, UF))
        return 0;
    TIBPTEstado &e = IBPTEstado();
    // The amount joins the base after the lookup succeeds, so the percentages in the text refer to
    // items that have a rate row.
    e.Base += Valor;
    double resultado = 0;
    switch (Origem) {
    case 0:
    case 3:
    case 4:
    case 5: {
        const double t = ValorTributoIBPT(Valor, QStringLiteral("IBP_NACIONALFEDERAL"));
        e.FederalNacional += t;
        resultado += t;
        break;
    }
    case 1:
    case 2:
    case 6:
    case 7:
    case 8: {
        const double t = ValorTributoIBPT(Valor, QStringLiteral("IBP_IMPORTADOSFEDERAL"));
        e.FederalImportado += t;
        resultado += t;
        break;
    }
    // An origin outside 0 to 8 adds no federal tax; the state and municipal parts below still
    // count.
    default:
        break;
    }
    const double estadual = ValorTributoIBPT(Valor, QStringLiteral("IBP_ESTADUAL"));
    e.Estadual += estadual;
    resultado += estadual;
    const double municipal = ValorTributoIBPT(Valor, QStringLiteral("IBP_MUNICIPAL"));
    e.Municipal += municipal;
    resultado += municipal;
    const QString chave = textoIBP("IBP_CHAVE");
    // Each item overwrites the source, so the last one found is printed. Both forms contain
    // "Fonte: IBPT", the mark RemoverLinhasIBPT searches for.
    e.Fonte = UF.trimmed().toUpper() == QLatin1String("RJ")
                  ? QStringLiteral("Fonte: IBPT/FECOMERCIO RJ ") + chave
                  : QStringLiteral("Fonte: IBPT ") + chave;
    return resultado;
}

QString TextoParcelaTributo(const QString &Rotulo, double Valor)
{
    const TIBPTEstado &e = IBPTEstado();
    QString texto = rtl::CurrencyText(Arredondar(Valor, 2));
    // Skips the percentage when the base is zero, which avoids a division by zero. With a base of
    // 20, a value of 1.20 gives 6%.
    if (e.Base != 0)
        texto += QStringLiteral(" (") + rtl::FormatFloat(QStringLiteral(",0.##%"), Valor / e.Base * 100.0) +
                 QLatin1Char(')');
    // The five blanks are a separator that TextoTributosAproximados turns into a comma; change
    // both together.
    return texto + QStringLiteral(" de tributos ") + Rotulo + QStringLiteral("     ");
}

QString TextoTributosAproximados(const QString &Anterior)
{
    TraceExec(QStringLiteral("TDM.TextoTributosAproximados"), traceDMIBPT(8));
    const TIBPTEstado &e = IBPTEstado();
    QString parcelas;
    if (e.FederalNacional + e.FederalImportado != 0)
        parcelas += TextoParcelaTributo(QStringLiteral("federais"), e.FederalNacional + e.FederalImportado);
    if (e.Estadual != 0)
        parcelas += TextoParcelaTributo(QStringLiteral("estaduais"), e.Estadual);
    if (e.Municipal != 0)
        parcelas += TextoParcelaTributo(QStringLiteral("municipais"), e.Municipal);
    QString linha = QStringLiteral("Você pagou aproximadamente: ") + parcelas;
    // Trimming first removes the blanks after the last part, which would otherwise become an extra
    // comma. Federal and state parts then read "... federais, R$ 18,00 (18%) de tributos
    // estaduais, Fonte: ...".
    linha = linha.trimmed().replace(QStringLiteral("     "), QStringLiteral(", ")) + QStringLiteral(", ") +
            e.Fonte;
    // The new line contains "pagou aproximadamente", so the next call removes it and the text does
    // not pile up.
    return RemoverLinhasIBPT(Anterior) + QStringLiteral("\r\n") + linha;
}

QString RemoverLinhasIBPT(const QString &Texto)
{
    // The pair comes first in the pattern so that it counts as one break, not two.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList linhas = Texto.split(quebra);
    // A text that ends with a line break has no empty last line.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    bool apagando = false;
    // Walks upwards, so a removal does not shift lines still to be visited. A source line starts
    // the deletion and the block's opening line ends it: of "Obs", "Trib aprox R$ 1,00", "R$ 2,00
    // estadual", "Fonte: IBPT x", only "Obs" remains.
    for (qsizetype i = linhas.size() - 1; i >= 0; --i) {
        const QString l = linhas[i].toUpper();
        // Tested before the source mark because the one-line form holds both texts: that line goes
        // alone and the lines above it stay.
        if (l.contains(QLatin1String("TRIB APROX")) || l.contains(QLatin1String("PAGOU APROXIMADAMENTE"))) {
            linhas.removeAt(i);
            apagando = false;
            continue;
        }
        if (l.contains(QLatin1String("FONTE: IBPT")))
            apagando = true;
        if (apagando)
            linhas.removeAt(i);
    }
    return linhas.join(QStringLiteral("\r\n")).trimmed();
}

// Forcado stands in for the configured "itemSim". The check can append a row to IBPT and query the
// API, and it moves IBP. The flag is set on the current product but not posted here.
void MarcarItemIBPT(bool Forcado)
{
    TraceExec(QStringLiteral("TDM.MarcarItemIBPT"), traceDMIBPT(9));
    TDM &dm = BibFiscalDM();
    const QString modo = Forcado ? QStringLiteral("itemSim") : BibFiscalTexto(dm.CFG, "CFG_NFE_IMPOSTONOTA");
    const QString uf = BibFiscalTexto(dm.REG, "REG_UF");
    bool valido = false;
    if (modo == QLatin1String("itemSim") && !uf.trimmed().isEmpty())
        valido =
            LocalizarIBPT(dm.PRO.FieldByName(QStringLiteral("PRO_NCM")).AsString(),
                          dm.PRO.FieldByName(QStringLiteral("PRO_EXTIPI")).AsString(), dm.VerificandoNCM, uf);
    dm.PRO.FieldByName(QStringLiteral("PRO_NCMVALIDO")).setAsInteger(valido ? 0 : 1);
}
