// The live rules of the record windows: each move of the focus from one
// field to another reaches TDM with the field left and the field entered,
// and the rules of the case fill prices from the customer's table, turn
// measures into quantities, keep margins, pack and foreign-currency values
// in step, check GTINs and bar codes, and work out the taxes of invoices and
// service invoices. Several rules of one case may run in one event, in their
// order; a refused field stops the event.
#include "dm.h"

#include "fiscal/nfse/nfsearredonda.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_math.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QScopeGuard>
#include <QVariantMap>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

const QString kTraceDMCampos = QStringLiteral("DMCAMPOS");

QString traceDMCampos(int line)
{
    return kTraceDMCampos + QString::number(line);
}

// Set while a refused field takes the focus back: that move is the refusal's
// own and raises no rules (it would refuse the same field a second time).
bool camposRecusando = false;
// The refused field ("case.field") until the next event. When the focus came
// back to it from a button (the save button), the window reports the move as
// from the field to itself once it is active again: that event is the
// refusal's too, and the same text is not refused twice.
QString camposRecusado;

// A margin field as the focus found it ("case.field" and its value): leaving
// it gives its price only when the user changed it there, so that passing
// through an empty margin does not put the cost into the price.
struct MargemAoEntrar
{
    QString campo;
    QVariant valor;
} margemAoEntrar;

vxdb::Field &campoDe(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

int inteiroDe(vxdb::DataSet &ds, const char *nome)
{
    const vxdb::Field &f = campoDe(ds, nome);
    return f.IsNull() ? 0 : static_cast<int>(std::lround(f.AsFloat()));
}

// The record-window control of the field, in the window that shows it (the
// modal one first); null when no window shows it.
QWidget *camposControle(const QString &campo)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QString nome = QStringLiteral("Cad_") + QString(campo).replace(QLatin1Char('.'), QLatin1Char('_'));
    QList<QWidget *> janelas;
    if (QWidget *modal = QApplication::activeModalWidget())
        janelas << modal;
    janelas << QApplication::topLevelWidgets();
    for (QWidget *janela : janelas)
        if (janela->isVisible())
            if (QWidget *c = janela->findChild<QWidget *>(nome))
                return c;
    return nullptr;
}

// The error dialog, the focus back on the field and the silent abort.
[[noreturn]] void camposRecusar(const QString &caso, const QString &titulo, const QString &mensagem,
                                const QString &campo)
{
    camposRecusado = caso + QLatin1Char('.') + campo;
    camposRecusando = true;
    auto fim = qScopeGuard([] { camposRecusando = false; });
    TDM::RecusarNoCampo(titulo, mensagem, campo);
}

// A GTIN is a valid code of 8, 12, 13 or 14 digits, "SEM GTIN" in any case
// and with blanks around, or nothing. A letter before the check digit stops
// the event with the check-digit routine's conversion error.
bool camposGtinValido(const QString &gtin)
{
    if (gtin.trimmed().toUpper() == QLatin1String("SEM GTIN"))
        return true;
    switch (gtin.size()) {
    case 8:
    case 12:
    case 13:
    case 14:
        return ValidaEAN(gtin) == gtin;
    default:
        return gtin.isEmpty();
    }
}

// The five prices of a product or purchase item with their margins, and the
// promotional one.
constexpr const char *kCamposPrecos[][2] = {
    {"VALOR1", "LUCRO1"}, {"VALOR2", "LUCRO2"}, {"VALOR3", "LUCRO3"},
    {"VALOR4", "LUCRO4"}, {"VALOR5", "LUCRO5"}, {"VALORPROMO", "LUCROPROMO"},
};

// The price a sale item last took from its product.
struct PrecoTomado
{
    int produto = 0;
    rtl::Currency valor;
};
PrecoTomado &precoTomado()
{
    static PrecoTomado tomado;
    return tomado;
}

} // namespace

// The rules of one event: the field left and the field entered, and the
// datasets of TDM whose current rows are the records being edited.
class TDMRegrasCampos
{
  public:
    TDMRegrasCampos(TDM &dm, const QString &formId, const QString &newFieldId, const QString &saindo,
                    const QString &entrando)
        : dm(dm), m_form(formId), m_novoId(newFieldId), m_saindo(saindo), m_entrando(entrando)
    {
    }

    void executar();

  private:
    bool sai(const char *campo) const { return m_saindo == QLatin1String(campo); }
    bool entra(const char *campo) const { return m_entrando == QLatin1String(campo); }
    bool saiDe(std::initializer_list<const char *> campos) const
    {
        for (const char *c : campos)
            if (sai(c))
                return true;
        return false;
    }

    // ---- services ----
    void abrir(const char *caso, const char *condicao, int codigo)
    {
        dm.DataCase.OpenDataSetSQL(QLatin1String(caso), QLatin1String(condicao), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    }
    QVariant consulta(const QString &sql, int codigo)
    {
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(sql);
        q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.Open();
        return q.IsEmpty() || q.Fields(0).IsNull() ? QVariant() : q.Fields(0).Value();
    }
    // The product's price in a price table (SP_GETPRECO).
    rtl::Currency preco(int produto, int tabela)
    {
        vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
        q.setSQL(QStringLiteral("SELECT VALOR FROM SP_GETPRECO(:PRODUTO, :TABELA)"));
        q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(produto);
        q.ParamByName(QStringLiteral("TABELA")).setAsInteger(tabela);
        q.Open();
        return q.IsEmpty() || q.Fields(0).IsNull() ? rtl::Currency() : q.Fields(0).AsCurrency();
    }
    QString registro(const char *campo)
    {
        if (!dm.REG.Active())
            dm.REG.Open();
        return campoDe(dm.REG, campo).AsString();
    }
    // The field written only when the value changes it, so the rules that run
    // on every event leave an untouched record as it was.
    static void ajustar(vxdb::Field &f, double valor)
    {
        if (f.AsFloat() != valor)
            f.setAsFloat(valor);
    }

    // ---- common steps ----
    void restringirCodigos(int produto);
    void restringirLista(const QString &condicao);
    void quantidadeDeMedidas(vxdb::DataSet &ds, const char *prefixo);
    // The rental price of a price period (the current row of LOP) into the field.
    void precoLocacao(vxdb::Field &destino, int produto);

    // ---- the cases ----
    void CON();
    void MDF();
    void PRC();
    void PRO();
    void VEN();
    void VEI();
    void SAP();
    void COI();
    void VAL();
    void NTI();
    void EQU();
    void OSE();
    void OSI();
    void LOC();
    void LOI();
    void COR();
    void REL();
    void SIN();
    void NST();
    void NFS();
    void NSI();

    TDM &dm;
    // The margin being left as the user left it (before this event's own
    // rules change it); null when the field left is no margin.
    QVariant margemDeixada(const char *prefixo, vxdb::DataSet &ds) const;
    // Whether the margin left differs from what it was when entered.
    bool margemMudou(const QVariant &deixada) const;
    // Keeps the margin being entered, if any, for margemMudou.
    void guardarMargem(const char *prefixo, vxdb::DataSet &ds);

    QString m_form, m_novoId, m_saindo, m_entrando;
};

void TDMRegrasCampos::executar()
{
    using Regra = void (TDMRegrasCampos::*)();
    static const std::pair<const char *, Regra> casos[] = {
        {"CON", &TDMRegrasCampos::CON}, {"MDF", &TDMRegrasCampos::MDF}, {"PRC", &TDMRegrasCampos::PRC},
        {"PRO", &TDMRegrasCampos::PRO}, {"VEN", &TDMRegrasCampos::VEN}, {"VEI", &TDMRegrasCampos::VEI},
        {"SAP", &TDMRegrasCampos::SAP}, {"COI", &TDMRegrasCampos::COI}, {"VAL", &TDMRegrasCampos::VAL},
        {"NTI", &TDMRegrasCampos::NTI}, {"EQU", &TDMRegrasCampos::EQU}, {"OSE", &TDMRegrasCampos::OSE},
        {"OSI", &TDMRegrasCampos::OSI}, {"LOC", &TDMRegrasCampos::LOC}, {"LOI", &TDMRegrasCampos::LOI},
        {"COR", &TDMRegrasCampos::COR}, {"REL", &TDMRegrasCampos::REL}, {"SIN", &TDMRegrasCampos::SIN},
        {"NST", &TDMRegrasCampos::NST}, {"NFS", &TDMRegrasCampos::NFS}, {"NSI", &TDMRegrasCampos::NSI},
    };
    for (const auto &[caso, regra] : casos)
        if (m_form == QLatin1String(caso))
            (this->*regra)();
}

// ---- common steps ----------------------------------------------------------

// The bar-code list of an item offers only the GTIN codes of its product.
void TDMRegrasCampos::restringirCodigos(int produto)
{
    if (produto != 0)
        restringirLista(QStringLiteral("WHERE PRO_CODIGO = ") + QString::number(produto));
}

// The entered field's list under the condition, in its metric and in the
// control that shows it, reloaded.
void TDMRegrasCampos::restringirLista(const QString &condicao)
{
    TFieldMetric *m = dm.DataCase.GetFieldMetric(m_form, m_novoId);
    m->ListLookupWhere = condicao;
    if (auto *lista = qobject_cast<TVXLookup *>(camposControle(m->DataField))) {
        lista->setHaLookWhere(condicao);
        lista->OpenLookup(true);
    }
    m->DataDefaultValue.clear();
}

void TDMRegrasCampos::quantidadeDeMedidas(vxdb::DataSet &ds, const char *prefixo)
{
    const QString p = QLatin1String(prefixo);
    auto campo = [&](const char *nome) -> vxdb::Field & { return ds.FieldByName(p + QLatin1String(nome)); };
    const int produto = inteiroDe(ds, "PRO_CODIGO");
    const int calculo = static_cast<int>(std::lround(
        consulta(QStringLiteral("SELECT PRO_CALCULO FROM PRODUTOS WHERE PRO_CODIGO = :CODIGO"), produto)
            .toDouble()));
    double sub = campo("_SUBQTDE").AsFloat();
    double m1 = campo("_MED1").AsFloat();
    double m2 = campo("_MED2").AsFloat();
    // The measures are rounded for the sum only; the fields keep what was typed.
    if (dm.ConfigInteger(QStringLiteral("CFG_PDV_MULT5")) == 0 && calculo == 2) {
        m1 = dm.RoundMetrics(false, m1);
        m2 = dm.RoundMetrics(false, m2);
    }
    if (dm.ConfigInteger(QStringLiteral("CFG_PDV_MULT5L")) == 0 && calculo == 3) {
        m1 = dm.RoundMetrics(true, m1);
        m2 = dm.RoundMetrics(true, m2);
    }
    if (sub == 0)
        sub = 1;
    if (calculo == 2)
        campo("_QTDE").setAsFloat(Arredondar(m1 * m2 * sub, 3));
    else if (calculo == 3)
        campo("_QTDE").setAsFloat(Arredondar(sub * (m1 + m2) * 2, 3));
}

void TDMRegrasCampos::precoLocacao(vxdb::Field &destino, int produto)
{
    vxdb::DataSet &lop = dm.LOP;
    const rtl::Currency v = preco(produto, inteiroDe(lop, "LOP_TABELA"));
    // Each step works on the value as the field keeps it.
    destino.setAsCurrency(v + v * (campoDe(lop, "LOP_ACRESCIMO").AsFloat() / 100) -
                          v * (campoDe(lop, "LOP_DESCONTO").AsFloat() / 100));
    const double multi = campoDe(lop, "LOP_MULTI").AsFloat();
    if (multi > 0)
        destino.setAsCurrency(destino.AsCurrency() * multi);
}

// ---- contacts, manifests, GTINs and products --------------------------------

void TDMRegrasCampos::CON()
{
    vxdb::DataSet &con = dm.CON;
    if (sai("CON_NOME") && campoDe(con, "CON_RAZAO").AsString().trimmed().isEmpty())
        campoDe(con, "CON_RAZAO").setAsString(campoDe(con, "CON_NOME").AsString());
    for (const char *fone : {"CON_FONE1", "CON_FONE2"}) {
        vxdb::Field &f = campoDe(con, fone);
        // Typed as digits, shown formatted.
        if (entra(fone))
            f.setAsString(ExtractNumbers(f.AsString()));
        if (sai(fone))
            f.setAsString(NormalizaTelefone(f.AsString(), true));
    }
    if (saiDe({"CON_RG", "CON_PAIS"})) {
        const QString ie = campoDe(con, "CON_RG").AsString().trimmed();
        const bool contribuinte =
            ie != QLatin1String("ISENTO") && !ie.isEmpty() && inteiroDe(con, "CON_PAIS") == 1058;
        campoDe(con, "CON_CONTRIBUINTEICMS").setAsInteger(contribuinte ? 1 : 2);
    }
}

void TDMRegrasCampos::MDF()
{
    vxdb::DataSet &mdf = dm.MDF;
    const int motorista = inteiroDe(mdf, "FUN_CODIGO");
    if (!sai("FUN_CODIGO") || motorista == 0 ||
        !campoDe(mdf, "MDF_RODO_CONDUTOR").AsString().trimmed().isEmpty())
        return;
    abrir("FUN", "WHERE FUN_CODIGO = :CODIGO", motorista);
    campoDe(mdf, "MDF_RODO_CONDUTOR")
        .setAsString(campoDe(dm.FUN, "FUN_NOME").AsString() + QLatin1Char(';') +
                     campoDe(dm.FUN, "FUN_CPF").AsString());
}

void TDMRegrasCampos::PRC()
{
    for (const char *campo : {"PRC_GTIN", "PRC_GTINTRIB"})
        if (sai(campo) && !camposGtinValido(campoDe(dm.PRC, campo).AsString()))
            camposRecusar(
                m_form, QStringLiteral("Código Inválido"),
                QStringLiteral("O GTIN/EAN informado não é válido!\rCaso tenha o código válido do "
                               "produto em mãos corrija-o, caso contrário deixe o campo em branco."),
                QLatin1String(campo));
}

void TDMRegrasCampos::PRO()
{
    vxdb::DataSet &pro = dm.PRO;
    const QVariant deixada = margemDeixada("PRO_", pro);
    auto prefixado = [&](const char *nome) -> vxdb::Field & {
        return pro.FieldByName(QStringLiteral("PRO_") + QLatin1String(nome));
    };

    // 1. The CEST of the NCM, chosen when the table lists several.
    if (entra("PRO_NFE_CEST") && campoDe(pro, "PRO_NFE_CEST").AsString().trimmed().isEmpty() &&
        !campoDe(pro, "PRO_NCM").AsString().trimmed().isEmpty()) {
        const QString ncm = campoDe(pro, "PRO_NCM").AsString().trimmed();
        int quantos = 0;
        const QString codigos = GetCESTToNCM(ncm, quantos, false);
        if (quantos == 1) {
            campoDe(pro, "PRO_NFE_CEST").setAsString(codigos.trimmed());
        } else if (quantos > 1) {
            QVariant escolhido;
            if (GetValueForm(9, QStringLiteral("Selecione o CEST"), QStringLiteral("Código CEST:"),
                             QVariant(), escolhido, GetCESTToNCM(ncm, quantos, true), codigos) &&
                !escolhido.toString().isEmpty())
                campoDe(pro, "PRO_NFE_CEST").setAsString(escolhido.toString());
        }
    }

    // 2. A bar code already used by another product.
    if (sai("PRO_CODBARRAS")) {
        const QString codigo = campoDe(pro, "PRO_CODBARRAS").AsString();
        QString nome;
        if (codigo != dm.CodBarrasAnterior && dm.CheckCOD(codigo, nome))
            camposRecusar(
                m_form, QStringLiteral("Código encontrado"),
                QStringLiteral("Já existe um produto cadastrado com este código de barras! \rNome: ") + nome,
                QStringLiteral("PRO_CODBARRAS"));
    }

    // 3. A new cost: the prices stay, the margins follow.
    if (sai("PRO_CUSTO"))
        for (const auto &par : kCamposPrecos)
            prefixado(par[1]).setAsFloat(
                dm.ValorToLucro(campoDe(pro, "PRO_CUSTO").AsCurrency(), prefixado(par[0]).AsCurrency()));

    // 4. Margins as a share of the price stay below 100 %.
    if (dm.ConfigInteger(QStringLiteral("CFG_CALCULOLUCRO")) == 1) {
        for (const auto &par : kCamposPrecos)
            ajustar(prefixado(par[1]), TDM::ChecaLucro(prefixado(par[1]).AsFloat()));
        ajustar(campoDe(pro, "PRO_MARKUP"), TDM::ChecaLucro(campoDe(pro, "PRO_MARKUP").AsFloat()));
    }

    // 5 and 6. A price gives its margin; a margin, when there is a cost, its price.
    for (const auto &par : kCamposPrecos) {
        if (m_saindo == QStringLiteral("PRO_") + QLatin1String(par[0]))
            prefixado(par[1]).setAsFloat(
                dm.ValorToLucro(campoDe(pro, "PRO_CUSTO").AsCurrency(), prefixado(par[0]).AsCurrency()));
    }
    for (const auto &par : kCamposPrecos) {
        const QString lucro = QStringLiteral("PRO_") + QLatin1String(par[1]);
        const double custo = campoDe(pro, "PRO_CUSTO").AsFloat();
        if (m_saindo == lucro && custo != 0 && margemMudou(deixada))
            prefixado(par[0]).setAsCurrency(dm.LucroToValor(custo, prefixado(par[1]).AsFloat()));
    }
    guardarMargem("PRO_", pro);
}

QVariant TDMRegrasCampos::margemDeixada(const char *prefixo, vxdb::DataSet &ds) const
{
    for (const auto &par : kCamposPrecos)
        if (m_saindo == QLatin1String(prefixo) + QLatin1String(par[1]))
            return ds.FieldByName(m_saindo).Value();
    return QVariant();
}

bool TDMRegrasCampos::margemMudou(const QVariant &deixada) const
{
    return margemAoEntrar.campo != m_form + QLatin1Char('.') + m_saindo || margemAoEntrar.valor != deixada;
}

void TDMRegrasCampos::guardarMargem(const char *prefixo, vxdb::DataSet &ds)
{
    margemAoEntrar = {};
    for (const auto &par : kCamposPrecos)
        if (m_entrando == QLatin1String(prefixo) + QLatin1String(par[1]))
            margemAoEntrar = {m_form + QLatin1Char('.') + m_entrando, ds.FieldByName(m_entrando).Value()};
}

// ---- sales -------------------------------------------------------------------

void TDMRegrasCampos::VEN()
{
    if (!sai("VEN_FRETE"))
        return;
    vxdb::DataSet &ven = dm.VEN;
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT TOTAL FROM SP_GETTOTALVENDA(:VENDA)"));
    q.ParamByName(QStringLiteral("VENDA")).setAsInteger(inteiroDe(ven, "VEN_CODIGO"));
    q.Open();
    const rtl::Currency itens = q.IsEmpty() ? rtl::Currency() : q.Fields(0).AsCurrency();
    campoDe(ven, "VEN_TOTAL")
        .setAsCurrency(campoDe(ven, "VEN_FRETE").AsCurrency() + itens -
                       campoDe(ven, "VEN_ABATIMENTO").AsCurrency());
}

void TDMRegrasCampos::VEI()
{
    vxdb::DataSet &vei = dm.VEI;
    if (entra("PRC_UUID"))
        restringirCodigos(inteiroDe(vei, "PRO_CODIGO"));
    if (saiDe({"VEI_MED1", "VEI_MED2", "VEI_SUBQTDE"}))
        quantidadeDeMedidas(vei, "VEI");
    const int produto = inteiroDe(vei, "PRO_CODIGO");
    vxdb::Field &valor = campoDe(vei, "VEI_VALOR");
    // The customer's price table reaches the sale here: the item takes its
    // product's price when the product is chosen (a save straight after the
    // choice leaves the product too) or when the price is entered empty. A
    // product chosen anew replaces the price the item took from the one before;
    // a price the clerk typed stays.
    const auto tomarPreco = [&] {
        valor.setAsCurrency(preco(produto, dm.TabelaPreco));
        precoTomado() = {produto, valor.AsCurrency()};
    };
    if (sai("PRO_CODIGO") && produto != 0) {
        abrir("PRO", "WHERE PRO_CODIGO = :CODIGO", produto);
        campoDe(vei, "VEI_MEDMIN").setAsFloat(campoDe(dm.PRO, "PRO_MEDMIN").AsFloat());
        const PrecoTomado &antes = precoTomado();
        if (valor.AsCurrency() == rtl::Currency() ||
            (antes.produto != 0 && antes.produto != produto && antes.valor == valor.AsCurrency()))
            tomarPreco();
    }
    if (entra("VEI_VALOR") && valor.AsCurrency() == rtl::Currency() && produto != 0)
        tomarPreco();
    if (saiDe({"VEI_MED1", "VEI_MED2", "PRO_CODIGO"})) {
        const double minimo = campoDe(vei, "VEI_MEDMIN").AsFloat();
        if (minimo > 0)
            for (const char *medida : {"VEI_MED1", "VEI_MED2"}) {
                vxdb::Field &f = campoDe(vei, medida);
                // A measure not typed (0) passes.
                if (f.AsFloat() != 0 && f.AsFloat() < minimo) {
                    MsgErro(QStringLiteral("Erro"),
                            QStringLiteral("A medida do produto não pode ser inferior a ") +
                                rtl::FloatToStr(minimo) + QStringLiteral("!"));
                    f.setAsFloat(minimo);
                }
            }
    }
}

void TDMRegrasCampos::SAP()
{
    if (entra("PRC_UUID"))
        restringirCodigos(inteiroDe(dm.SAP, "PRO_CODIGO"));
}

// ---- purchases ---------------------------------------------------------------

void TDMRegrasCampos::COI()
{
    vxdb::DataSet &coi = dm.COI;
    vxdb::DataSet &pro = dm.PRO;
    const int produto = inteiroDe(coi, "PRO_CODIGO");
    if (produto == 0)
        return;
    auto c = [&](const char *nome) -> vxdb::Field & { return campoDe(coi, nome); };
    auto dinheiro = [&](const char *nome) { return c(nome).AsCurrency(); };
    const QVariant deixada = margemDeixada("COI_", coi);

    // Units per pack and the exchange rate; 0 counts as 1.
    double pacote = 1;
    double cotacao = 1;
    auto carregarFatores = [&] {
        abrir("PRO", "WHERE PRO_CODIGO = :CODIGO", produto);
        pacote = campoDe(pro, "PRO_QTDELOTE").AsFloat();
        cotacao = dm.ConfigFloat(QStringLiteral("CFG_COTACAO"));
        if (pacote == 0)
            pacote = 1;
        if (cotacao == 0)
            cotacao = 1;
    };
    const bool fatores = saiDe({"PRO_CODIGO", "COI_QTDELOTE", "COI_VALORLOTE", "COI_VALORCOTADOLOTE",
                                "COI_VALOR", "COI_VALORCOTADO", "COI_QTDE"});
    // 1.
    if (fatores)
        carregarFatores();
    // 2.
    if (saiDe({"COI_MED1", "COI_MED2", "COI_SUBQTDE"}))
        quantidadeDeMedidas(coi, "COI");
    // 3. The margins of the item against its average cost.
    if (saiDe({"PRO_CODIGO", "COI_VALORLOTE", "COI_VALORCOTADOLOTE", "COI_VALOR", "COI_VALORCOTADO",
               "COI_VALOR1", "COI_VALOR2", "COI_VALOR3", "COI_VALOR4", "COI_VALOR5", "COI_VALORPROMO",
               "COI_VALORMED"})) {
        abrir("PRO", "WHERE PRO_CODIGO = :CODIGO", produto);
        if (sai("PRO_CODIGO")) {
            for (const auto &par : kCamposPrecos) {
                coi.FieldByName(QStringLiteral("COI_") + QLatin1String(par[1]))
                    .setAsFloat(pro.FieldByName(QStringLiteral("PRO_") + QLatin1String(par[1])).AsFloat());
                coi.FieldByName(QStringLiteral("COI_") + QLatin1String(par[0]))
                    .setAsCurrency(
                        pro.FieldByName(QStringLiteral("PRO_") + QLatin1String(par[0])).AsCurrency());
            }
            if (!campoDe(pro, "PRO_DATAPROMO").IsNull())
                c("COI_DATAPROMO").setAsDate(campoDe(pro, "PRO_DATAPROMO").AsDate());
        }
        carregarFatores();
        for (const auto &par : kCamposPrecos)
            coi.FieldByName(QStringLiteral("COI_") + QLatin1String(par[1]))
                .setAsFloat(dm.ValorToLucro(
                    dinheiro("COI_VALORMED"),
                    coi.FieldByName(QStringLiteral("COI_") + QLatin1String(par[0])).AsCurrency()));
    }
    if (fatores) {
        // 4. A new item takes the last purchase cost.
        if (sai("PRO_CODIGO") && dinheiro("COI_VALOR") == rtl::Currency()) {
            c("COI_VALOR").setAsCurrency(campoDe(pro, "PRO_CUSTOCOMPRA").AsCurrency());
            c("COI_VALORLOTE").setAsCurrency(dinheiro("COI_VALOR") * pacote);
            c("COI_VALORCOTADO").setAsCurrency(dinheiro("COI_VALOR") / cotacao);
            c("COI_VALORCOTADOLOTE").setAsCurrency(dinheiro("COI_VALORLOTE") / cotacao);
        }
        // 5. Packs and their value give units and the unit value.
        if (saiDe({"COI_QTDELOTE", "COI_VALORLOTE"})) {
            c("COI_QTDE").setAsFloat(c("COI_QTDELOTE").AsFloat() * pacote);
            c("COI_VALOR").setAsCurrency(dinheiro("COI_VALORLOTE") / pacote);
            c("COI_VALORCOTADO").setAsCurrency(dinheiro("COI_VALOR") / cotacao);
            c("COI_VALORCOTADOLOTE").setAsCurrency(dinheiro("COI_VALORLOTE") / cotacao);
        }
        // 6. Units and the unit value give packs and their value.
        if (saiDe({"COI_QTDE", "COI_VALOR"})) {
            c("COI_QTDELOTE").setAsFloat(c("COI_QTDE").AsFloat() / pacote);
            c("COI_VALORLOTE").setAsCurrency(dinheiro("COI_VALOR") * pacote);
            c("COI_VALORCOTADO").setAsCurrency(dinheiro("COI_VALOR") / cotacao);
            c("COI_VALORCOTADOLOTE").setAsCurrency(dinheiro("COI_VALORLOTE") / cotacao);
        }
        // 7 and 8. Values in the foreign currency.
        if (sai("COI_VALORCOTADO")) {
            c("COI_VALOR").setAsCurrency(dinheiro("COI_VALORCOTADO") * cotacao);
            c("COI_VALORLOTE").setAsCurrency(dinheiro("COI_VALOR") * pacote);
            c("COI_VALORCOTADOLOTE").setAsCurrency(dinheiro("COI_VALORLOTE") / cotacao);
        }
        if (sai("COI_VALORCOTADOLOTE")) {
            c("COI_VALORLOTE").setAsCurrency(dinheiro("COI_VALORCOTADOLOTE") * cotacao);
            c("COI_VALOR").setAsCurrency(dinheiro("COI_VALORLOTE") / pacote);
            c("COI_VALORCOTADO").setAsCurrency(dinheiro("COI_VALOR") / cotacao);
        }
    }
    // 9.
    if (entra("COI_VALORMED"))
        dm.CustoMedioCompra(true);
    // 10.
    pro.Close();
    // 11.
    if (dm.ConfigInteger(QStringLiteral("CFG_CALCULOLUCRO")) == 1)
        for (const auto &par : kCamposPrecos) {
            vxdb::Field &f = coi.FieldByName(QStringLiteral("COI_") + QLatin1String(par[1]));
            ajustar(f, TDM::ChecaLucro(f.AsFloat()));
        }
    // 12. A margin gives its price over the average cost.
    for (const auto &par : kCamposPrecos)
        if (m_saindo == QStringLiteral("COI_") + QLatin1String(par[1]) && margemMudou(deixada))
            coi.FieldByName(QStringLiteral("COI_") + QLatin1String(par[0]))
                .setAsCurrency(dm.LucroToValor(
                    c("COI_VALORMED").AsFloat(),
                    coi.FieldByName(QStringLiteral("COI_") + QLatin1String(par[1])).AsFloat()));
    guardarMargem("COI_", coi);
}

void TDMRegrasCampos::VAL()
{
    vxdb::DataSet &val = dm.VAL;
    if (!entra("VAL_VALOR") || campoDe(val, "VAL_VALOR").AsCurrency() != rtl::Currency() ||
        inteiroDe(val, "PRO_CODIGO") == 0)
        return;
    abrir("FUN", "WHERE FUN_CODIGO = :CODIGO", inteiroDe(val, "FUN_CODIGO"));
    campoDe(val, "VAL_VALOR")
        .setAsCurrency(preco(inteiroDe(val, "PRO_CODIGO"), inteiroDe(dm.FUN, "FUN_TABELA")));
}

// ---- invoices ------------------------------------------------------------------

void TDMRegrasCampos::NTI()
{
    vxdb::DataSet &nti = dm.NTI;
    vxdb::DataSet &pro = dm.PRO;
    auto c = [&](const char *nome) -> vxdb::Field & { return campoDe(nti, nome); };

    // 1.
    if (entra("PRC_UUID"))
        restringirCodigos(inteiroDe(nti, "PRO_CODIGO"));

    // 2. The product's price, its per-unit retained taxes and its tax table.
    if (saiDe({"PRO_CODIGO", "NTI_QTDE"})) {
        abrir("PRO", "WHERE PRODUTOS.PRO_CODIGO = :CODIGO", inteiroDe(nti, "PRO_CODIGO"));
        if (c("NTI_VALOR").AsCurrency() == rtl::Currency())
            c("NTI_VALOR").setAsCurrency(campoDe(pro, "PRO_VALOR1").AsCurrency());
        const double qtde = c("NTI_QTDE").AsFloat();
        c("NTI_ICMS_VICMSSUBSTITUTO").setAsFloat(qtde * campoDe(pro, "PRO_ICMS_VICMSSUBSTITUTO").AsFloat());
        c("NTI_RETICMS_BASE").setAsFloat(qtde * campoDe(pro, "PRO_ICMS_VBCSTRET").AsFloat());
        c("NTI_RETICMS_VALOR").setAsFloat(qtde * campoDe(pro, "PRO_ICMS_VICMSSTRET").AsFloat());
        c("NTI_TIPO").setAsInteger(inteiroDe(pro, "PRO_TIPO"));
        if (inteiroDe(nti, "NFA_CODIGO") == 0) {
            if (campoDe(dm.NTF, "NTF_MODELO").AsString() == QLatin1String("65")) {
                c("NFA_CODIGO").setAsInteger(inteiroDe(pro, "NFA_CODIGO_NFCE"));
            } else {
                // A customer without a state is taken as one of the company's.
                const QVariant uf =
                    consulta(QStringLiteral("SELECT CON_UF FROM CONTATOS WHERE CON_CODIGO = :CODIGO"),
                             inteiroDe(dm.NTF, "CON_CODIGO"));
                const QString empresa = registro("REG_UF");
                const QString cliente = uf.isNull() ? empresa : uf.toString();
                c("NFA_CODIGO")
                    .setAsInteger(inteiroDe(pro, cliente == empresa ? "NFA_CODIGO" : "NFA_CODIGO_INTER"));
            }
        }
    }

    // 3. The ISS municipalities, by the option of the item's tax table.
    static const struct
    {
        const char *campo, *opcao, *empresa, *cliente;
    } municipios[] = {
        {"NTI_ISS_MUNFATOGERADOR", "NFA_NFE_ISS_MUNFATOGERADOR", "REG_CIDADE", "CON_CIDADE"},
        {"NTI_ISS_MUNFATOGERADORUF", "NFA_NFE_ISS_MUNFATOGERADOR", "REG_UF", "CON_UF"},
        {"NTI_ISS_MUNINCIDENCIA", "NFA_NFE_ISS_MUNINCIDENCIA", "REG_CIDADE", "CON_CIDADE"},
        {"NTI_ISS_MUNINCIDENCIAUF", "NFA_NFE_ISS_MUNINCIDENCIA", "REG_UF", "CON_UF"},
    };
    for (const auto &m : municipios) {
        if (!(sai("NFA_CODIGO") || entra(m.campo)) || !c(m.campo).AsString().trimmed().isEmpty())
            continue;
        const int tabela = inteiroDe(nti, "NFA_CODIGO");
        if (!dm.NFA.Active() || dm.NFA.IsEmpty() || inteiroDe(dm.NFA, "NFA_CODIGO") != tabela)
            abrir("NFA", "WHERE NFA_CODIGO = :CODIGO", tabela);
        switch (dm.NFA.IsEmpty() ? 0 : inteiroDe(dm.NFA, m.opcao)) {
        case 1:
            c(m.campo).setAsString(registro(m.empresa));
            break;
        case 2:
            c(m.campo).setAsString(consulta(QStringLiteral("SELECT ") + QLatin1String(m.cliente) +
                                                QStringLiteral(" FROM CONTATOS WHERE CON_CODIGO = :CODIGO"),
                                            inteiroDe(dm.NTF, "CON_CODIGO"))
                                       .toString());
            break;
        default:
            break;
        }
    }
}

// ---- equipment, service orders, rentals and other records -------------------

void TDMRegrasCampos::EQU()
{
    // Only the owner's contracts are offered.
    const int dono = inteiroDe(dm.EQU, "CON_CODIGO");
    if (entra("CRT_CODIGO") && dono != 0)
        restringirLista(QStringLiteral("WHERE CONTRATOS.CON_CODIGO = ") + QString::number(dono));
}

void TDMRegrasCampos::OSE()
{
    vxdb::DataSet &ose = dm.OSE;
    vxdb::Field &atendente = campoDe(ose, "OSE_ATENDENTE");
    if (!entra("OSE_ATENDENTE") || !atendente.AsString().trimmed().isEmpty())
        return;
    atendente.setAsString(campoDe(ose, "FUN_NOME").AsString());
    if (atendente.AsString().trimmed().isEmpty()) {
        abrir("FUN", "WHERE FUN_CODIGO = :CODIGO", inteiroDe(ose, "FUN_CODIGO"));
        atendente.setAsString(campoDe(dm.FUN, "FUN_NOME").AsString());
    }
}

void TDMRegrasCampos::OSI()
{
    vxdb::DataSet &osi = dm.OSI;
    const int produto = inteiroDe(osi, "PRO_CODIGO");
    // 1.
    if (entra("PRC_UUID"))
        restringirCodigos(produto);
    // 2.
    if (sai("PRO_CODIGO") && campoDe(osi, "OSI_VALOR").AsCurrency() == rtl::Currency() && produto != 0)
        campoDe(osi, "OSI_VALOR").setAsCurrency(preco(produto, dm.TabelaPreco));
    // 3. Only the customer's equipment is offered.
    if (entra("EQU_CODIGO")) {
        const int cliente = inteiroDe(dm.OSE, "CON_CODIGO");
        if (auto *lista = qobject_cast<TVXLookup *>(camposControle(QStringLiteral("EQU_CODIGO")));
            lista && cliente != 0) {
            lista->setHaLookWhere(QStringLiteral("WHERE EQUIPAMENTOS.CON_CODIGO = ") +
                                  QString::number(cliente));
            lista->OpenLookup(true);
        }
    }
    // 4. The equipment's details.
    if (entra("OSI_EQUIPAMENTO") && inteiroDe(osi, "EQU_CODIGO") != 0) {
        abrir("EQU", "WHERE EQU_CODIGO = :CODIGO", inteiroDe(osi, "EQU_CODIGO"));
        campoDe(osi, "OSI_EQUIPAMENTO").setAsString(campoDe(dm.EQU, "EQU_DADOS").AsString());
        dm.EQU.Close();
    }
}

void TDMRegrasCampos::LOC()
{
    vxdb::DataSet &loc = dm.LOC;
    // 1. The due date from the start, or from the rental's date without one.
    if (saiDe({"LOP_CODIGO", "LOC_DATAINICIAL"}) && inteiroDe(loc, "LOP_CODIGO") != 0) {
        abrir("LOP", "WHERE LOP_CODIGO = :CODIGO", inteiroDe(loc, "LOP_CODIGO"));
        const QDate inicio = campoDe(loc, "LOC_DATAINICIAL").IsNull()
                                 ? campoDe(loc, "LOC_DATA").AsDate()
                                 : campoDe(loc, "LOC_DATAINICIAL").AsDate();
        campoDe(loc, "LOC_PRAZO").setAsDate(inicio.addDays(inteiroDe(dm.LOP, "LOP_DIAS")));
    }
    // 2. The customer's address.
    if (entra("LOC_ENDERECO") && campoDe(loc, "LOC_ENDERECO").AsString().trimmed().isEmpty() &&
        inteiroDe(loc, "CON_CODIGO") != 0) {
        abrir("CON", "WHERE CON_CODIGO = :CODIGO", inteiroDe(loc, "CON_CODIGO"));
        campoDe(loc, "LOC_ENDERECO").setAsString(campoDe(dm.CON, "CENDERECO").AsString());
        dm.CON.Close();
    }
}

void TDMRegrasCampos::LOI()
{
    vxdb::DataSet &loi = dm.LOI;
    const int produto = inteiroDe(loi, "PRO_CODIGO");
    const int periodo = inteiroDe(loi, "LOP_CODIGO");
    // 1.
    if (entra("PRC_UUID"))
        restringirCodigos(produto);
    // 2.
    if (saiDe({"LOP_CODIGO", "PRO_CODIGO"}) && periodo != 0 && produto != 0) {
        abrir("LOP", "WHERE LOP_CODIGO = :CODIGO", periodo);
        precoLocacao(campoDe(loi, "LOI_VALOR"), produto);
    }
    // 3. The value of the goods.
    if (sai("PRO_CODIGO") && produto != 0)
        campoDe(loi, "LOI_VALORVENDA").setAsCurrency(preco(produto, 1));
    // 4.
    if (sai("LOP_CODIGO") && periodo != 0) {
        if (!dm.LOP.Active() || dm.LOP.IsEmpty() || inteiroDe(dm.LOP, "LOP_CODIGO") != periodo)
            abrir("LOP", "WHERE LOP_CODIGO = :CODIGO", periodo);
        campoDe(loi, "LOI_PRAZO")
            .setAsDate(campoDe(loi, "LOI_DATA").AsDate().addDays(inteiroDe(dm.LOP, "LOP_DIAS")));
    }
}

void TDMRegrasCampos::COR()
{
    vxdb::DataSet &cor = dm.COR;
    const int contato = inteiroDe(cor, "CON_CODIGO");
    if (!sai("CON_CODIGO") || contato == 0)
        return;
    abrir("CON", "WHERE CON_CODIGO = :CODIGO", contato);
    for (const char *campo : {"ENDERECO", "ENDNUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "CEP", "UF"})
        cor.FieldByName(QStringLiteral("COR_") + QLatin1String(campo))
            .setAsString(dm.CON.FieldByName(QStringLiteral("CON_") + QLatin1String(campo)).AsString());
}

void TDMRegrasCampos::REL()
{
    vxdb::DataSet &rel = dm.REL;
    if (!entra("REL_VALOR") || campoDe(rel, "REL_VALOR").AsCurrency() != rtl::Currency() ||
        inteiroDe(rel, "PRO_CODIGO") == 0)
        return;
    abrir("LOP", "WHERE LOP_CODIGO = :CODIGO", inteiroDe(rel, "LOP_CODIGO"));
    precoLocacao(campoDe(rel, "REL_VALOR"), inteiroDe(rel, "PRO_CODIGO"));
}

void TDMRegrasCampos::SIN()
{
    vxdb::DataSet &sin = dm.SIN;
    if (entra("SIN_CUSTO") && campoDe(sin, "SIN_CUSTO").AsCurrency() == rtl::Currency() &&
        inteiroDe(sin, "PRO_CODIGO") != 0)
        campoDe(sin, "SIN_CUSTO").setAsCurrency(preco(inteiroDe(sin, "PRO_CODIGO"), 1));
}

// ---- service invoices ------------------------------------------------------

void TDMRegrasCampos::NST()
{
    vxdb::DataSet &nst = dm.NST;
    if (entra("NST_SERVICO_CODIGOMUNICIPIO") &&
        campoDe(nst, "NST_SERVICO_CODIGOMUNICIPIO").AsString().trimmed().isEmpty())
        campoDe(nst, "NST_SERVICO_CODIGOMUNICIPIO")
            .setAsString(GetMunicipioIBGE(campoDe(nst, "NST_SERVICO_MUNICIPIO").AsString(),
                                          campoDe(nst, "NST_SERVICO_MUNICIPIOUF").AsString()));
}

namespace {

// The withheld taxes of a service invoice and their rates in its table.
constexpr const char *kCamposRetencoesNFS[][2] = {
    {"NFS_SERVICO_VALORES_VALORPIS", "NST_SERVICO_VALORES_ALIQUOTAPIS"},
    {"NFS_SERVICO_VALORES_VALORCOFINS", "NST_SERVICO_VALORES_ALIQUOTACOF"},
    {"NFS_SERVICO_VALORES_VALORINSS", "NST_SERVICO_VALORES_ALIQUOTAINS"},
    {"NFS_SERVICO_VALORES_VALORIR", "NST_SERVICO_VALORES_ALIQUOTAIR"},
    {"NFS_SERVICO_VALORES_VALORCSLL", "NST_SERVICO_VALORES_ALIQUOTACSL"},
};
constexpr const char *kCamposRetencoesNSI[][2] = {
    {"NSI_VALORPIS", "NST_SERVICO_VALORES_ALIQUOTAPIS"},
    {"NSI_VALORCOFINS", "NST_SERVICO_VALORES_ALIQUOTACOF"},
    {"NSI_VALORINSS", "NST_SERVICO_VALORES_ALIQUOTAINS"},
    {"NSI_VALORIR", "NST_SERVICO_VALORES_ALIQUOTAIR"},
    {"NSI_VALORCSLL", "NST_SERVICO_VALORES_ALIQUOTACSL"},
};

// A rate of the service table in NST's current row; 0 without one.
double camposAliquota(vxdb::DataSet &nst, const char *campo)
{
    return nst.Active() && !nst.IsEmpty() ? campoDe(nst, campo).AsFloat() : 0;
}

// The ISS of a base at the table's rate, on the invoice's rounding.
double camposISS(rtl::Currency base, double aliquota)
{
    return NFSeRADU_RoundTo5(base.toDouble() * aliquota / 100, -2);
}

} // namespace

void TDMRegrasCampos::NFS()
{
    vxdb::DataSet &nfs = dm.NFS;
    vxdb::DataSet &nst = dm.NST;
    auto c = [&](const char *nome) -> vxdb::Field & { return campoDe(nfs, nome); };
    auto dinheiro = [&](const char *nome) { return c(nome).AsCurrency(); };

    // 1. The invoice's service table as the current row of NST.
    const int tabela = inteiroDe(nfs, "NST_CODIGO");
    if (tabela != 0 && (!nst.Active() || nst.IsEmpty() || inteiroDe(nst, "NST_CODIGO") != tabela))
        abrir("NST", "WHERE NST_CODIGO=:CODIGO", tabela);
    // 2.
    if (sai("NFS_SERVICO_VALORES_VALORSERVIC"))
        for (const auto &r : kCamposRetencoesNFS)
            c(r[0]).setAsFloat(c("NFS_SERVICO_VALORES_VALORSERVIC").AsFloat() * camposAliquota(nst, r[1]) /
                               100);
    // 3.
    if (saiDe({"NFS_SERVICO_VALORES_VALORSERVIC", "NFS_SERVICO_VALORES_VALORDEDUCO",
               "NFS_SERVICO_VALORES_DESCONTINCO"}) ||
        entra("NFS_SERVICO_VALORES_BASECALCULO")) {
        c("NFS_SERVICO_VALORES_BASECALCULO")
            .setAsCurrency(dinheiro("NFS_SERVICO_VALORES_VALORSERVIC") -
                           dinheiro("NFS_SERVICO_VALORES_VALORDEDUCO") -
                           dinheiro("NFS_SERVICO_VALORES_DESCONTINCO"));
        c("NFS_SERVICO_VALORES_VALORISS")
            .setAsFloat(camposISS(dinheiro("NFS_SERVICO_VALORES_BASECALCULO"),
                                  camposAliquota(nst, "NST_SERVICO_VALORES_ALIQUOTA")));
    }
    // 4. The net value.
    if (saiDe({"NFS_SERVICO_VALORES_BASECALCULO", "NFS_SERVICO_VALORES_VALORPIS",
               "NFS_SERVICO_VALORES_VALORCOFINS", "NFS_SERVICO_VALORES_VALORINSS",
               "NFS_SERVICO_VALORES_VALORIR", "NFS_SERVICO_VALORES_VALORCSLL",
               "NFS_SERVICO_VALORES_DESCONTCOND", "NFS_SERVICO_VALORES_DESCONTINCO",
               "NFS_SERVICO_VALORES_OUTRASRETEN", "NFS_SERVICO_VALORES_VALORISSRET"}) ||
        entra("NFS_SERVICO_VALORES_VALORLIQUID")) {
        rtl::Currency liquido = dinheiro("NFS_SERVICO_VALORES_BASECALCULO");
        for (const char *menos :
             {"NFS_SERVICO_VALORES_VALORPIS", "NFS_SERVICO_VALORES_VALORCOFINS",
              "NFS_SERVICO_VALORES_VALORINSS", "NFS_SERVICO_VALORES_VALORIR", "NFS_SERVICO_VALORES_VALORCSLL",
              "NFS_SERVICO_VALORES_DESCONTCOND", "NFS_SERVICO_VALORES_DESCONTINCO",
              "NFS_SERVICO_VALORES_OUTRASRETEN", "NFS_SERVICO_VALORES_VALORISSRET"})
            liquido -= dinheiro(menos);
        c("NFS_SERVICO_VALORES_VALORLIQUID").setAsCurrency(liquido);
    }
}

void TDMRegrasCampos::NSI()
{
    vxdb::DataSet &nsi = dm.NSI;
    vxdb::DataSet &nst = dm.NST;
    auto c = [&](const char *nome) -> vxdb::Field & { return campoDe(nsi, nome); };
    auto dinheiro = [&](const char *nome) { return c(nome).AsCurrency(); };

    // 1. The item's service table as the current row of NST.
    const int tabela = inteiroDe(nsi, "NST_CODIGO");
    if (inteiroDe(dm.NFS, "NST_CODIGO") != 0 &&
        (!nst.Active() || nst.IsEmpty() || inteiroDe(nst, "NST_CODIGO") != tabela))
        abrir("NST", "WHERE NST_CODIGO=:CODIGO", tabela);
    // 2.
    if (sai("NSI_VALORSERVICOS"))
        for (const auto &r : kCamposRetencoesNSI)
            c(r[0]).setAsFloat(c("NSI_VALORSERVICOS").AsFloat() * camposAliquota(nst, r[1]) / 100);
    // 3. The total and the services value; the withholdings follow the services value when it is left.
    if (saiDe({"NSI_QUANTIDADE", "NSI_VALORUNITARIO"}) || entra("NSI_VALORTOTAL")) {
        c("NSI_VALORTOTAL").setAsCurrency(dinheiro("NSI_VALORUNITARIO") * c("NSI_QUANTIDADE").AsFloat());
        c("NSI_VALORSERVICOS").setAsCurrency(dinheiro("NSI_VALORTOTAL"));
    }
    // 4.
    if (saiDe({"NSI_VALORSERVICOS", "NSI_VALORDEDUCOES", "NSI_DESCONTOINCONDICIONADO"}) ||
        entra("NSI_BASECALCULO")) {
        c("NSI_BASECALCULO")
            .setAsCurrency(dinheiro("NSI_VALORSERVICOS") - dinheiro("NSI_VALORDEDUCOES") -
                           dinheiro("NSI_DESCONTOINCONDICIONADO"));
        c("NSI_VALORISS")
            .setAsFloat(
                camposISS(dinheiro("NSI_BASECALCULO"), camposAliquota(nst, "NST_SERVICO_VALORES_ALIQUOTA")));
    }
}

// ---- TDM ---------------------------------------------------------------------

void TDM::DataCaseFieldChange(const QString &FormID, const QString &OldFieldID, const QString &NewFieldID,
                              const QString &OldFieldName, const QString &NewFieldName)
{
    Q_UNUSED(OldFieldID);
    TraceExec(QStringLiteral("TDM.DataCaseFieldChange"), traceDMCampos(1));
    if (camposRecusando)
        return;
    const QString recusado = std::exchange(camposRecusado, QString());
    if (!recusado.isEmpty() && OldFieldName == NewFieldName &&
        recusado == FormID + QLatin1Char('.') + OldFieldName)
        return;
    TDMRegrasCampos(*this, FormID, NewFieldID, OldFieldName, NewFieldName).executar();
}

bool TDM::CheckCOD(const QString &BarCode, QString &Name)
{
    TraceExec(QStringLiteral("TDM.CheckCOD"), traceDMCampos(2));
    Name.clear();
    int codigo = 0;
    {
        // The typed code is a value of the search, never part of its text.
        vxdb::Query q(&BaseDados, &DBTrans);
        q.setSQL(QStringLiteral("SELECT PRO_CODIGO FROM PRODUTOS WHERE PRO_CODBARRAS = :CODIGO"));
        q.ParamByName(QStringLiteral("CODIGO")).setAsString(BarCode);
        q.Open();
        if (!q.IsEmpty() && !q.Fields(0).IsNull())
            codigo = q.Fields(0).AsInteger();
    }
    if (codigo == 0)
        return false;
    try {
        vxdb::Query q(&BaseDados, &DBTrans);
        q.setSQL(QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODIGO = :CODIGO"));
        q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.Open();
        if (!q.IsEmpty())
            Name = q.Fields(0).AsString();
    } catch (const std::exception &) {
        // The name only completes the message; the code found is what counts.
    }
    return true;
}
