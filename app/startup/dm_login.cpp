// The workstation's print settings, the login and the user's field permissions.
#include "bibalertas.h"
#include "bibglobal.h"
#include "dm.h"
#include "inicio.h"

#include "vx_caixa.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDate>

#include <map>

namespace {

void traceLogin(const char *nome, const char *codigo)
{
    TraceExec(nome, codigo);
}

// One row sends a column of the legacy print row to a section and key of the settings file.
// CarregarImpressoras walks the tables built from it; the kitchen table leaves the section empty
// because the loop there builds it from the printer's number.
struct TChaveImpressao
{
    const char *secao;
    const char *chave;
    const char *coluna;
};

// The legacy print row's columns and where each goes, in writing order.
// ETIQUETA_PRODUCAO is written apart (2 when the column is 1, else 0).
constexpr TChaveImpressao kChavesGeral[] = {
    {"GERAL", "FORMATO", "IMP_FORMATOVENDA"},
    {"GERAL", "MODELOVENDA", "IMP_MODELOVENDA"},
    {"GERAL", "FORMACREDITO", "IMP_FORMACREDITO"},
    {"GERAL", "FORMAPARCELADO", "IMP_FORMAPARCELADO"},
    {"GERAL", "FORMAFIADO", "IMP_FORMAFIADO"},
    {"GERAL", "FORMATICKET", "IMP_FORMATICKET"},
    {"GERAL", "COZINHAENTREGA", "IMP_COZINHAENTREGA"},
    {"GERAL", "CUPOMLOGO", "IMP_CUPOMLOGO"},
    {"GERAL", "CUPOMBARCODE", "IMP_CUPOMBARCODE"},
    {"GERAL", "GAVETAVIAS", "IMP_GAVETAVIAS"},
    {"CUPOM_TODOS", "COZINHA", "IMP_COZINHAAUTO"},
    {"CUPOM_TODOS", "PREVIEW", "IMP_PRINTPREVIEW"},
    {"CUPOM_TODOS", "ACENTUADOS", "IMP_DOSACENTUA"},
    {"CUPOM_PADRAO", "IMPRESSORA", "IMP_PRINTERNAME"},
    {"CUPOM_PADRAO", "PORTA", "IMP_PRINTERPORT"},
    {"CUPOM_PADRAO", "LARGURA", "IMP_LARGURA"},
    {"CUPOM_PADRAO", "INFERIOR", "IMP_MGINFERIOR"},
    {"CUPOM_PADRAO", "ESQUERDA", "IMP_MGESQUERDA"},
    {"CUPOM_PADRAO", "FORMATO", "IMP_MODELOCUPOM"},
    {"CUPOM_PADRAO", "CORTE", "IMP_PRINTERCORTE"},
    {"CUPOM_FISCAL", "IMPRESSORA", "IMP_PRINTERNAMENFCE"},
    {"CUPOM_FISCAL", "PORTA", "IMP_PRINTERPORTNFCE"},
    {"CUPOM_FISCAL", "LARGURA", "IMP_LARGURANFCE"},
    {"CUPOM_FISCAL", "INFERIOR", "IMP_MGINFERIORNFCE"},
    {"CUPOM_FISCAL", "ESQUERDA", "IMP_MGESQUERDANFCE"},
    {"CUPOM_FISCAL", "FORMATO", "IMP_MODELOCUPOMNFCE"},
};

// The kitchen printers' keys; the columns of printers 2 to 4 end in their number.
constexpr TChaveImpressao kChavesCozinha[] = {
    {"", "IMPRESSORA", "IMP_PRINTERNAMECOZ"},
    {"", "PORTA", "IMP_PRINTERPORTCOZ"},
    {"", "LARGURA", "IMP_LARGURACOZ"},
    {"", "INFERIOR", "IMP_MGINFERIORCOZ"},
    {"", "ESQUERDA", "IMP_MGESQUERDACOZ"},
    {"", "FORMATO", "IMP_MODELOCUPOMCOZ"},
    {"", "CORTE", "IMP_PRINTERCORTECOZ"},
    {"", "SETORES", "IMP_COZINHASETOR"},
    {"", "ATIVA", "IMP_COZINHA"},
};

// These are written last and apart from the general keys because one of them, ETIQUETA_PRODUCAO,
// needs its value converted instead of copied.
constexpr TChaveImpressao kChavesRelatorios[] = {
    {"RELATORIOS", "VENDA", "IMP_IMPRIMIRVENDA"},
    {"RELATORIOS", "ETIQUETA_PRODUCAO", "IMP_ETIQUETAPROD"},
    {"RELATORIOS", "FATURA_FIADO", "IMP_IMPRIMITFATFIADO"},
    {"RELATORIOS", "VALE_TICKET", "IMP_IMPRIMIRVALETICKET"},
    {"RELATORIOS", "ORDEM_PRODUCAO", "IMP_IMPRIMIRPRODUCAO"},
    {"RELATORIOS", "CREDITO_FUNCIONARIO", "IMP_IMPRIMIRCREDFUN"},
    {"RELATORIOS", "SANGRIA_SUPRIMENTO", "IMP_IMPRIMIRGAVETA"},
    {"RELATORIOS", "CANCELA_COMANDA", "IMP_IMPRIMIRCANCELACOM"},
    {"RELATORIOS", "DANFE_NFCE", "IMP_IMPRIMIRDANFE"},
    {"RELATORIOS", "CANCELA_ITEM", "IMP_IMPRIMIRCANCELAITE"},
    {"RELATORIOS", "COMISSAO_FUNCIONARIO", "IMP_IMPRIMIRCOMISSAOFUN"},
    {"RELATORIOS", "CONSUMO_PRODUTO", "IMP_IMPRIMIRCUPOMCONSUMOPRO"},
    {"RELATORIOS", "CREDITO_CLIENTE", "IMP_IMPRIMIRCREDCLIENTE"},
    {"RELATORIOS", "PAGAMENTO_PARCIAL", "IMP_IMPRIMIRPAGTOPARCIAL"},
    {"RELATORIOS", "VALE_FUNCIONARIO", "IMP_IMPRIMIRVALEFUN"},
    {"RELATORIOS", "RECIBO", "IMP_IMPRIMIRRECIBO"},
    {"RELATORIOS", "CANCELAMENTO_NFCE", "IMP_IMPRIMIRCANCELANFCE"},
};

// A column's value as the settings file keeps it: integers as integers,
// everything else as text; a null value as an empty text.
QVariant valorImpressao(vxdb::DataSet &ds, const QString &coluna)
{
    vxdb::Field &f = ds.FieldByName(coluna);
    if (f.IsNull())
        return QString();
    // The column's type decides, not its content: a text column holding "12" is written as text,
    // and an integer column of any of the three widths stays a number.
    switch (f.DataType()) {
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::Integer:
    case vxdb::FieldType::LargeInt:
        return f.AsInteger();
    default:
        return f.AsString();
    }
}

// The catalogue's design visibility of the fields the permissions hide, kept
// at the first login so that every later login starts from it.
struct TDesenhoCampo
{
    TDataVisible visivel;
};
// Built at the first use and shared by every login of the run. The keys are raw pointers to the
// catalogue's field objects, so an entry must not outlive its field; EsquecerDesenhoCampos empties
// the map.
std::map<TFieldMetric *, TDesenhoCampo> &desenhoCampos()
{
    static std::map<TFieldMetric *, TDesenhoCampo> d;
    return d;
}

// The first call for a field stores the visibility it has at that moment, and later calls return
// the stored entry whatever the field shows by then. The reference stays valid until the map is
// cleared, since inserting in a std::map moves no other entry.
const TDesenhoCampo &desenhoDe(TFieldMetric *f)
{
    auto &d = desenhoCampos();
    auto it = d.find(f);
    if (it == d.end())
        it = d.emplace(f, TDesenhoCampo{f->DataVisible}).first;
    return it->second;
}

// Each login decides the mark from the right alone: a field the catalogue
// shows closed opens to a user who holds it.
void somenteLeituraSalvo(TFieldMetric *f, bool permitido)
{
    f->DataReadOnly = !permitido;
}

// Tells a default that means the current date from a fixed value. Blanks around it and the case
// don't matter: " hoje " matches, while an empty default or a written-out date doesn't.
bool palavraData(const QString &valor)
{
    const QString v = valor.trimmed().toUpper();
    return v == QLatin1String("HOJE") || v == QLatin1String("DATA") || v == QLatin1String("CURRENT_DATE") ||
           v == QLatin1String("DATE") || v == QLatin1String("TODAY");
}

} // namespace

// The check and the writes of CarregarImpressoras both take the path from here, so they can't end
// up on different files.
QString ArquivoImpressao()
{
    return GetDirConfig(QStringLiteral("impressao.ini"));
}

void SalvarConfigEstacao(const QString &Secao, const QString &Chave, const QVariant &Valor)
{
    traceLogin("SalvarConfigEstacao", "LOGIN01");
    SaveConfigFile(ArquivoImpressao(), Secao, Chave, Valor);
}

// Copies the legacy print row into the workstation's settings file, key by key, as long as the
// file has no GERAL/FORMATO. The copy writes that key itself, which is what makes later calls
// return at once.
void CarregarImpressoras()
{
    traceLogin("CarregarImpressoras", "LOGIN02");
    // The default -1 stands for a missing key, so a stored FORMATO of 0 or more counts as settings
    // already there and they are not overwritten by the legacy row.
    if (LoadConfigFile(ArquivoImpressao(), QStringLiteral("GERAL"), QStringLiteral("FORMATO"), -1).toInt() !=
        -1)
        return;
    // Nothing here opens the data set or moves in it: it has to stand on the legacy row before
    // this call.
    vxdb::DataSet &imp = DM->IMPOLD;
    auto gravar = [&imp](const QString &secao, const QString &chave, const QString &coluna) {
        SalvarConfigEstacao(secao, chave, valorImpressao(imp, coluna));
    };
    for (const TChaveImpressao &c : kChavesGeral)
        gravar(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), QString::fromLatin1(c.coluna));
    // The section carries the number for all four printers, the column only from the second on:
    // printer 1 goes from IMP_COZINHA to CUPOM_COZINHA1/ATIVA, printer 3 from IMP_COZINHA3 to
    // CUPOM_COZINHA3/ATIVA.
    for (int n = 1; n <= 4; ++n) {
        const QString secao = QStringLiteral("CUPOM_COZINHA") + QString::number(n);
        const QString fim = n == 1 ? QString() : QString::number(n);
        for (const TChaveImpressao &c : kChavesCozinha)
            gravar(secao, QString::fromLatin1(c.chave), QString::fromLatin1(c.coluna) + fim);
    }
    for (const TChaveImpressao &c : kChavesRelatorios) {
        const QString chave = QString::fromLatin1(c.chave);
        // A plain copy would carry the column's 1 into a key that expects 2 for yes. A 1 becomes
        // 2; a 0, a null or any other number becomes 0.
        if (chave == QLatin1String("ETIQUETA_PRODUCAO")) {
            vxdb::Field &f = imp.FieldByName(QString::fromLatin1(c.coluna));
            SalvarConfigEstacao(QString::fromLatin1(c.secao), chave,
                                !f.IsNull() && f.AsInteger() == 1 ? 2 : 0);
        } else {
            gravar(QString::fromLatin1(c.secao), chave, QString::fromLatin1(c.coluna));
        }
    }
}

// Runs the login dialogue and then brings the rest of the program in line with its result: the
// alert counts, the connected user's name and the field permissions. Returns whether the user got
// in.
bool TDM::LoginUsuario(bool Relogin)
{
    traceLogin("TDM.LoginUsuario", "LOGIN03");
    // The login's keyboard button belongs to the point-of-sale program.
    TouchKeyboard = SistemaCodigo == QLatin1String("PDV") &&
                    LoadConfig(QStringLiteral("TOQUE"), QStringLiteral("TECLADOVIRTUAL"), false).toBool();
    // The start-up login counts the main window's alerts while the typed
    // password is checked; a login that fails to end drops them.
    if (!Relogin)
        LoginConfirmed = [this] {
            bibalertas::anteciparContagens(BaseDados.DatabaseName(), BaseDados.Params());
        };
    const bool entrou = UserLogin(Relogin);
    // The callback captures this data module and belongs to the start-up login alone. Left in
    // place, it would start the counts again at a later change of user, which sets no callback of
    // its own.
    LoginConfirmed = nullptr;
    if (!entrou)
        bibalertas::descartarContagens();
    // Runs after a refused login as well, so the name held here follows CurrentUserName whatever
    // the outcome.
    DataCase.UserConected = CurrentUserName;
    // The test is the connection, not the login's result: the permissions start with a query for
    // the server's date and can't be worked out on a closed database.
    if (BaseDados.Connected())
        AplicarPermissoesCampos();
    return entrou;
}

// Needed when the catalogue's field objects are replaced: the entries point at the old objects,
// and a new field could even be found under an old address.
void TDM::EsquecerDesenhoCampos()
{
    desenhoCampos().clear();
}

// Applies the current user's rights to the shared catalogue and the cash settings. The order
// matters for fields touched twice: step 2 decides by the date right, and step 3 then overwrites
// the mark with the field's own right. OSE_PAGAMENTO, if its default is a date word, ends up
// following FOS and not DAT.
void AplicarPermissoesCampos()
{
    traceLogin("AplicarPermissoesCampos", "LOGIN04");
    TVXDataCase &dc = DM->DataCase;
    // 1
    QDate servidor;
    {
        // The date comes from the database server, so a workstation with a wrong clock still gets
        // the same working date as the others. The block ends the query before the catalogue is
        // changed.
        vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
        q.setSQL(QStringLiteral("SELECT DATA FROM SP_SERVERDATE"));
        q.Open();
        if (!q.Eof())
            servidor = q.FieldByName(QStringLiteral("DATA")).AsDateTime().date();
    }
    // 2
    const bool datas = ModuleAllowed(QStringLiteral("DAT"));
    for (int i = 0; i < dc.FormMetrics.Count(); ++i) {
        TFormMetric *fm = dc.FormMetrics[i];
        for (int j = 0; j < fm->FieldMetrics.Count(); ++j) {
            TFieldMetric *f = fm->FieldMetrics[j];
            if (palavraData(f->DataDefaultValue)) {
                // Assigned again for each date field, with the same midnight each time. A
                // catalogue without such a field leaves the working date as it was.
                dc.WorkDate = servidor.startOfDay();
                somenteLeituraSalvo(f, datas);
            }
            // Done for every field, with a date default or not. The word itself is kept, such as
            // HOJE, not the date it stands for.
            f->DataIsNullValue = f->DataDefaultValue;
        }
    }
    // 3
    auto campo = [&dc](const QString &caso, const QString &coluna) -> TFieldMetric * {
        // The first form with the wanted ID decides: if it lacks the column the answer is null,
        // without a look at later forms.
        for (int i = 0; i < dc.FormMetrics.Count(); ++i)
            if (dc.FormMetrics[i]->ID() == caso) {
                const int j = dc.FormMetrics[i]->IndexOfField(coluna);
                return j >= 0 ? dc.FormMetrics[i]->FieldMetrics[j] : nullptr;
            }
        return nullptr;
    };
    // Asks for the right once and applies it to all the columns listed. A case or column the
    // catalogue doesn't have is passed over, so the lists may name more than a given catalogue
    // holds.
    auto permissao = [&campo](const QString &caso, const QStringList &colunas, const QString &modulo) {
        const bool permitido = ModuleAllowed(modulo);
        for (const QString &c : colunas)
            if (TFieldMetric *f = campo(caso, c))
                somenteLeituraSalvo(f, permitido);
    };
    permissao(QStringLiteral("CAI"), {QStringLiteral("CAI_PAGAMENTO")}, QStringLiteral("DAT"));
    // The three cases share their payment rights and differ in the prefix: for VEN the columns are
    // VEN_CARTAO, VEN_TICKET and so on. CAR_CODIGO and CAR_CODIGODEB bear the same name in all
    // three and take no prefix.
    for (const QString &p : {QStringLiteral("VEN"), QStringLiteral("OSE"), QStringLiteral("LOC")}) {
        const QString c = p + QLatin1Char('_');
        permissao(p, {QStringLiteral("CAR_CODIGO"), c + QStringLiteral("CARTAO")}, QStringLiteral("VENCRE"));
        permissao(p, {QStringLiteral("CAR_CODIGODEB"), c + QStringLiteral("CARTAODEB")},
                  QStringLiteral("VENDEB"));
        permissao(p, {c + QStringLiteral("TICKET")}, QStringLiteral("VENTIC"));
        permissao(p, {c + QStringLiteral("FIADO")}, QStringLiteral("VENFIA"));
        permissao(p, {c + QStringLiteral("PARCELADO")}, QStringLiteral("VENPAR"));
        permissao(p, {c + QStringLiteral("CHEQUE")}, QStringLiteral("VENCHE"));
    }
    permissao(QStringLiteral("OSE"),
              {QStringLiteral("OSE_PAGO"), QStringLiteral("OSE_CANCELADA"), QStringLiteral("OSE_PAGAMENTO"),
               QStringLiteral("OSE_PAGAMENTOHORA")},
              QStringLiteral("FOS"));
    permissao(QStringLiteral("NTF"), {QStringLiteral("NTF_CHAVE"), QStringLiteral("NTF_PROTOCOLO")},
              QStringLiteral("NTFCHAVEALT"));
    // 4: the returns' values; a later login holding the right sees them again
    const bool valores = ModuleAllowed(QStringLiteral("VERVALDEV"));
    for (const QString &c : {QStringLiteral("VALOR"), QStringLiteral("TOTAL")})
        if (TFieldMetric *f = campo(QStringLiteral("DEVOL"), c))
            f->DataVisible = valores ? desenhoDe(f).visivel : TDataVisible();
    // 5
    vxcaixa::ExigirFinalizar = !ModuleAllowed(QStringLiteral("ESPPARCAN"));
    vxcaixa::ExigirValorIgual = !ModuleAllowed(QStringLiteral("ESPPARDIF"));
    // 6
    dc.HideDetails = !ModuleAllowed(QStringLiteral("DETALHES"));
}

// The on-screen keyboard is the point-of-sale program's; nothing to do here.
void TDM::UpdateTeclado(bool /*Ativo*/) {}

void TDM::UpdateTecladoForm() {}
