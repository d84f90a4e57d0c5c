/*
 * Edits the tax tables kept in NOTASALIQUOTAS: a grid picks the row and tabbed pages, bound to the
 * shared DM->NFA dataset, edit it. Habilita switches between viewing and editing, while SetSAT and
 * SetActiveFields derive from the row which lists, pages and fields apply. Leaving a situation
 * list with a new value zeroes the fields it turned off. Saving writes pending text, validates,
 * fills defaults, clears what is turned off and only then posts. The dataset outlives the window,
 * which is how the caller learns the row chosen.
 */
#include "formauxnfeimposto.h"
#include "nfeimposto_lista.h"
#include "nfeimposto_regras.h"

#include "dm.h"
#include "entrypoints.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include "bibfiscal_config.h"

#include "platform/os/shellopen.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/usertemp.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

const QString kTraceImposto = QStringLiteral("FRMAUXNFEIMPOSTO");

// Both texts come from the arguments: ("BtnSalvarClick", 8) traces
// "TFrmAuxNFEImposto.BtnSalvarClick" with "FRMAUXNFEIMPOSTO8".
void traceImposto(const char *metodo, int codigo)
{
    TraceExec(QStringLiteral("TFrmAuxNFEImposto.") + QString::fromLatin1(metodo),
              kTraceImposto + QString::number(codigo));
}

// Shown as ",0.###### %".
constexpr std::array<const char *, 36> kImpPercentuais{{
    "NFA_ICMS",           "NFA_ICMSUB",          "NFA_ICMSREDBASE",        "NFA_ISS",
    "NFA_IPI",            "NFA_PIS",             "NFA_PISSUB",             "NFA_PISSERV",
    "NFA_COFINS",         "NFA_COFINSSUB",       "NFA_COFINSSERV",         "NFA_ICMSACRBASE",
    "NFA_MVA",            "NFA_ICMSSTREDBASE",   "NFA_ICMSSTACRBASE",      "NFA_ICMSDESON",
    "NFA_ICMSDIFERIMENTO", "NFA_NFE_CREDSIMPLESALIQMES", "NFA_NFE_VBCUFDEST_P", "NFA_NFE_PICMSUFDEST",
    "NFA_NFE_PICMSINTER", "NFA_NFE_PICMSINTERPART", "NFA_NFE_PFCPUFDEST",   "NFA_COMB_CIDE_VALIQPROD",
    "NFA_COMB_PGLP",      "NFA_COMB_PGNN",       "NFA_COMB_PGNI",          "NFA_NFE_PFCP",
    "NFA_NFE_PFCPST",     "NFA_NFE_PFCPRET",     "NFA_NFE_PST",            "NFA_NFE_PREDBCEFET",
    "NFA_NFE_PICMSEFET",  "NFA_COMB_PBIO",       "NFA_ICMS_PREDADREM",     "NFA_PISUNITARIO",
}};

// The lists the Delete key empties.
constexpr std::array<const char *, 8> kImpListasApagaveis{{
    "NFA_NFE_ICMS_MODALIDADE",
    "NFA_NFE_ICMS_MODALIDADEST",
    "NFA_ICMSDESONMOT",
    "NFA_NFE_ISS_INCENTIVOFISCAL",
    "NFA_NFE_ISS_MUNFATOGERADOR",
    "NFA_NFE_ISS_MUNINCIDENCIA",
    "NFA_SAT_ISS_CNATOP",
    "NFA_NFE_ISS_EXIGIBILIDADE",
}};

// What an NF-e table uses and a SAT table neither sees nor writes.
constexpr std::array<const char *, 8> kImpSomenteNFe{{
    "NFA_NFE_IPI_SITUACAOTRIB",
    "NFA_NFE_INDTOT",
    "NFA_PISSERV",
    "NFA_COFINSSERV",
    "NFA_NFE_VBCUFDEST_P",
    "NFA_NFE_PICMSUFDEST",
    "NFA_NFE_PICMSINTER",
    "NFA_NFE_PICMSINTERPART",
}};

// The ICMS columns a save empties (a list) or zeroes (a value) when the
// situation leaves them off; ZeraValues also zeroes them, but puts origin "0"
// and leaves the effective values alone.
constexpr std::array<const char *, 4> kImpListasICMS{
    {"NFA_NFE_ICMS_ORIGEM", "NFA_NFE_ICMS_MODALIDADE", "NFA_NFE_ICMS_MODALIDADEST", "NFA_ICMSDESONMOT"}};
// Order matters: ZeraValues walks only the leading entries, while limparDesabilitados walks all
// ten. A column that both should zero must be placed before the two effective values, and the
// count below raised with it.
constexpr std::array<const char *, 10> kImpValoresICMS{{
    "NFA_ICMS",
    "NFA_ICMSUB",
    "NFA_MVA",
    "NFA_ICMSSTREDBASE",
    "NFA_ICMSREDBASE",
    "NFA_ICMSDESON",
    "NFA_ICMSDIFERIMENTO",
    "NFA_NFE_CREDSIMPLESALIQMES",
    "NFA_NFE_PREDBCEFET",
    "NFA_NFE_PICMSEFET",
}};
constexpr int kImpValoresZeraValues = 8; // the first eight

const QString kImpRotuloST = QStringLiteral("Alíquota ICMS Substituição %:");
const QString kImpRotuloSTDestino = QStringLiteral("Alíquota ICMS Substituição % (destino):");

// Dereferences DM, so the data module must exist before anything in this window runs.
vxdb::DataSet &impNFA()
{
    return DM->NFA;
}

QString impTexto(const char *coluna)
{
    // A closed dataset, an unknown column and a null value all give empty text; callers cannot
    // tell them apart.
    const vxdb::DataSet &nfa = impNFA();
    if (!nfa.Active())
        return {};
    const vxdb::Field *f = nfa.FindField(QString::fromLatin1(coluna));
    return f && !f->IsNull() ? f->AsString() : QString();
}

int impCodigo()
{
    vxdb::DataSet &nfa = impNFA();
    // An empty table counts as "no row" only while browsing, because during an insert the row
    // being typed already has fields. A new row whose code is still null also gives 0.
    if (!nfa.Active() || (nfa.IsEmpty() && nfa.State() == vxdb::DataSetState::Browse))
        return 0;
    const vxdb::Field &f = nfa.FieldByName(QStringLiteral("NFA_CODIGO"));
    return f.IsNull() ? 0 : f.AsInteger();
}

// The column a list is bound to, as the row holds it.
QString impValorDe(const TVXComboRadioBox *lista)
{
    return impTexto(lista->DataLink()->DataField().toLatin1().constData());
}

bool impEditando(const vxdb::DataSet &ds)
{
    return ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert;
}

// How many rows of a table point at the tax table; the code is bound.
int impContar(const QString &sql, int codigo)
{
    // The statement must have a :CODIGO parameter and return the count in its first column. It
    // runs in the data module's own transaction.
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.Open();
    const int total = q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return total;
}

QString impRegime()
{
    // Opens the dataset on first need and leaves it open for later calls; with no row the regime
    // is empty text.
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    if (reg.IsEmpty())
        return {};
    return reg.FieldByName(QStringLiteral("REG_REGIME")).AsString();
}

} // namespace

TFrmAuxNFEImposto::TFrmAuxNFEImposto(QWidget *owner, int codigo) : TVXFormTitulada(owner)
{
    traceImposto("FormCreate", 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxNFEImposto"), QStringLiteral("Tabelas de Impostos"), 1060, 660);

    // The tables are read anew; the row the caller left current stays so.
    vxdb::DataSet &nfa = impNFA();
    // Read before Close, since impCodigo returns 0 on a closed dataset. A code given by the caller
    // wins over the current row.
    const int atual = codigo > 0 ? codigo : impCodigo();
    nfa.Close();
    TVXDBManager::SetDataSetSQL(&nfa, QStringLiteral("SELECT * FROM NOTASALIQUOTAS"));
    nfa.Open();
    // FindField is used so that a column the table lacks is skipped instead of raising an error.
    for (const char *coluna : kImpPercentuais)
        if (vxdb::Field *f = nfa.FindField(QString::fromLatin1(coluna)))
            f->setDisplayFormat(QStringLiteral(",0.###### %"));
    if (atual > 0)
        nfa.Locate(QStringLiteral("NFA_CODIGO"), atual);

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 4);
    DBGrid = new TVXDbGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setTheme(Tema);
    DBGrid->AddColumn(QStringLiteral("NFA_NOME"), QStringLiteral("Descrição"), 280);
    DBGrid->setDataSet(&nfa);
    DBGrid->setFixedWidth(310);
    corpo->addWidget(DBGrid);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // A click on a tab takes the focus, so the field being left writes itself.
    PC->tabBar()->setFocusPolicy(Qt::StrongFocus);
    corpo->addWidget(PC, 1);
    layout->addLayout(corpo, 1);
    // The pages come before the wiring below, which needs CkSAT and the four situation lists to
    // exist.
    montarPaginas();
    montarBotoes();

    mostrar(QStringLiteral("NFA_SAT"), ProgramaSATFiscal() > 0);
    // The filter runs SetSAT when the check box loses the focus, so the choice is applied on
    // leaving it.
    CkSAT->installEventFilter(this);
    // One m_situacaoAntes serves the four lists because only one of them holds the focus at a
    // time: OnEnter stores the value, OnExit compares with it.
    auto aoSair = [this](TNFeImpostoLista *lista, const QString &imposto) {
        lista->OnEnter = [this, lista] { m_situacaoAntes = impValorDe(lista); };
        lista->OnExit = [this, lista, imposto] { situacaoSaiu(lista, imposto); };
    };
    aoSair(CbCSTICMS, QStringLiteral("ICMS"));
    aoSair(CbCSTIPI, QStringLiteral("IPI"));
    aoSair(CbCSTPIS, QStringLiteral("PIS"));
    aoSair(CbCSTCOFINS, QStringLiteral("COFINS"));
    // The tab index is used directly as a TPagina, so the tabs must be added in the order of that
    // enumeration. The index is -1 when there is no current tab.
    connect(PC, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0)
            SetActiveFields(static_cast<TPagina>(i));
    });

    // Comes last because it touches the grid, the pages and every button.
    Habilita(false);
}

TFrmAuxNFEImposto::~TFrmAuxNFEImposto()
{
    // A window closed in edit mode leaves nothing half-edited behind.
    vxdb::DataSet &nfa = impNFA();
    if (nfa.Active() && impEditando(nfa))
        nfa.Cancel();
    // The marker help lives as long as the window: the viewer reads it at its own pace.
    if (!m_arquivoMarcadores.isEmpty())
        QFile::remove(m_arquivoMarcadores);
}

void TFrmAuxNFEImposto::montarBotoes()
{
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    // Takes a pointer to a member function so that one lambda can create and wire each button.
    auto botao = [this](const QString &nome, const QString &texto, void (TFrmAuxNFEImposto::*acao)()) {
        TVXButton *b = VXBotaoTema(this, Tema, nome, texto);
        b->OnClick = [this, acao] { (this->*acao)(); };
        return b;
    };
    BtnAdicionar = botao(QStringLiteral("BtnAdicionar"), QStringLiteral("Adicionar F2"),
                         &TFrmAuxNFEImposto::BtnAdicionarClick);
    BtnAlterar = botao(QStringLiteral("BtnAlterar"), QStringLiteral("Alterar F3"), &TFrmAuxNFEImposto::BtnAlterarClick);
    BtnExcluir = botao(QStringLiteral("BtnExcluir"), QStringLiteral("Excluir F4"), &TFrmAuxNFEImposto::BtnExcluirClick);
    BtnClonar = botao(QStringLiteral("BtnClonar"), QStringLiteral("Clonar F5"), &TFrmAuxNFEImposto::BtnClonarClick);
    BtnSalvar = botao(QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"), &TFrmAuxNFEImposto::BtnSalvarClick);
    BtnCancelar =
        botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"), &TFrmAuxNFEImposto::BtnCancelarClick);
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"), &TFrmAuxNFEImposto::BtnFecharClick);
    botoes->addStretch();
    // Both sets of buttons share this row; Habilita shows one set at a time, which lets F2 and ESC
    // appear on two captions each.
    for (TVXButton *b : {BtnAdicionar, BtnAlterar, BtnExcluir, BtnClonar, BtnSalvar, BtnCancelar, BtnFechar})
        botoes->addWidget(b);
    // The cast holds because Moldura returned the form's top layout as a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(botoes);
}

QWidget *TFrmAuxNFEImposto::Controle(const QString &coluna) const
{
    // Gives null for a column without a control; habilitar, mostrar and desabilitado rely on that
    // to ignore such columns.
    return m_controles.value(coluna);
}

QLabel *TFrmAuxNFEImposto::Rotulo(const QString &coluna) const
{
    return m_rotulos.value(coluna);
}

QWidget *TFrmAuxNFEImposto::Pagina(TPagina pagina) const
{
    return PC->widget(pagina);
}

bool TFrmAuxNFEImposto::tabelaSAT() const
{
    const vxdb::DataSet &nfa = impNFA();
    if (!nfa.Active())
        return false;
    const vxdb::Field *f = nfa.FindField(QStringLiteral("NFA_SAT"));
    // The column reads the other way round from its name: 0 marks a SAT table and 1 an NF-e table.
    // Null, or no such column, counts as NF-e.
    return f && !f->IsNull() && f->AsInteger() == 0;
}

// Turned off by the rules (or by the table's mode), whatever the page's state.
bool TFrmAuxNFEImposto::desabilitado(const QString &coluna) const
{
    const QWidget *c = Controle(coluna);
    // Qt sets this attribute only on a widget that was itself disabled, not on one greyed by its
    // parent. isEnabled() would be false for every field of a disabled page, and the cleaning code
    // would then wipe valid values.
    return c && c->testAttribute(Qt::WA_ForceDisabled);
}

void TFrmAuxNFEImposto::habilitar(const QString &coluna, bool habilitado)
{
    if (QWidget *c = Controle(coluna))
        c->setEnabled(habilitado);
    if (QLabel *r = Rotulo(coluna))
        r->setEnabled(habilitado);
}

void TFrmAuxNFEImposto::mostrar(const QString &coluna, bool visivel)
{
    // Hides the control's parent, so whatever shares that container goes with it; each column
    // hidden this way needs a container of its own.
    if (QWidget *c = Controle(coluna))
        c->parentWidget()->setVisible(visivel);
}

void TFrmAuxNFEImposto::Habilita(bool edicao)
{
    traceImposto("Habilita", 2);
    // Changes only the window, never the dataset, so callers pair it with Append, Edit, Cancel or
    // a post. The flag also decides what the keys do and whether the SAT check box is acted upon.
    m_editando = edicao;
    BtnSalvar->setVisible(edicao);
    BtnCancelar->setVisible(edicao);
    for (TVXButton *b : {BtnAdicionar, BtnAlterar, BtnExcluir, BtnClonar, BtnFechar})
        b->setVisible(!edicao);
    DBGrid->setEnabled(!edicao);
    // Whole pages are switched, which leaves the individual state set by the rules intact for the
    // next edit.
    for (int i = 0; i < PC->count(); ++i)
        PC->widget(i)->setEnabled(edicao);
    PC->setCurrentIndex(pgGeral);
    // In view mode the keys reach the form through the list.
    if (!edicao)
        DBGrid->setFocus();
}

void TFrmAuxNFEImposto::BtnAdicionarClick()
{
    traceImposto("BtnAdicionarClick", 3);
    Habilita(true);
    // The row must exist before the defaults are written, and the defaults before SetSAT, which
    // reads NFA_SAT from that row.
    impNFA().Append();
    SetDefaultValues(impNFA(), false);
    SetSAT();
    EdtNome->setFocus();
}

void TFrmAuxNFEImposto::BtnAlterarClick()
{
    traceImposto("BtnAlterarClick", 4);
    vxdb::DataSet &nfa = impNFA();
    // Leaves before Habilita, so an empty table does not put the window in edit mode without a
    // row.
    if (nfa.IsEmpty())
        return;
    Habilita(true);
    nfa.Edit();
    // A table of before the SAT existed is an NF-e table.
    vxdb::Field &sat = nfa.FieldByName(QStringLiteral("NFA_SAT"));
    if (sat.IsNull())
        sat.setAsInteger(1);
    // Follows the NFA_SAT fill above so that the lists and pages match the mode the row now holds.
    SetSAT();
    EdtNome->setFocus();
}

void TFrmAuxNFEImposto::BtnCancelarClick()
{
    traceImposto("BtnCancelarClick", 5);
    vxdb::DataSet &nfa = impNFA();
    if (impEditando(nfa))
        nfa.Cancel();
    Habilita(false);
}

void TFrmAuxNFEImposto::BtnClonarClick()
{
    traceImposto("BtnClonarClick", 6);
    vxdb::DataSet &nfa = impNFA();
    if (nfa.IsEmpty())
        return;
    if (MsgPergunta(QStringLiteral("Inclusão"),
                    QStringLiteral("Deseja incluir uma nova tabela com os mesmos valores da atual?")) != ui::mrOk)
        return;
    Habilita(true);
    // Taken before the duplication, after which the current row is the copy.
    const QString nome = nfa.FieldByName(QStringLiteral("NFA_NOME")).AsString();
    VXDBManager()->DuplicateRecord(&nfa, false);
    vxdb::Field &f = nfa.FieldByName(QStringLiteral("NFA_NOME"));
    // The name is cut to the column's width, or to 50 when the field reports none. The prefix
    // takes 9 characters, so a width of 50 keeps the first 41 of the original name.
    const int largura = f.Size() > 0 ? f.Size() : 50;
    f.setAsString((QStringLiteral("CÓPIA DE ") + nome).left(largura));
    // The generator gives the copy its own code when it is saved.
    nfa.FieldByName(QStringLiteral("NFA_CODIGO")).Clear();
    SetSAT();
    EdtNome->setFocus();
}

void TFrmAuxNFEImposto::BtnExcluirClick()
{
    traceImposto("BtnExcluirClick", 7);
    const int codigo = impCodigo();
    const QString erro = QStringLiteral("Erro");
    if (codigo == 0) {
        MsgErro(erro, QStringLiteral("Nenhuma tabela para remover!"));
        return;
    }
    // Each entry pairs a count with the refusal to show; every statement must bind :CODIGO because
    // impContar sets it.
    struct TUso
    {
        const char *sql;
        const char *mensagem;
    };
    // SAT sales not yet sent would be left pointing at no table: their CF-e
    // would go without CFOP and tax situations. A sale already sent has its
    // CF-e and keeps nothing from the table.
    static const TUso kUsos[] = {
        {"SELECT COUNT(PRO_CODIGO) AS TOTAL FROM PRODUTOS WHERE NFA_CODIGO = :CODIGO",
         "Esta tabela está selecionada no cadastro de alguns produtos (NF-e Interna), impossível remover!"},
        {"SELECT COUNT(PRO_CODIGO) AS TOTAL FROM PRODUTOS WHERE NFA_CODIGO_INTER = :CODIGO",
         "Esta tabela está selecionada no cadastro de alguns produtos (NF-e Interestadual), impossível remover!"},
        {"SELECT COUNT(PRO_CODIGO) AS TOTAL FROM PRODUTOS WHERE NFA_CODIGO_NFCE = :CODIGO",
         "Esta tabela está selecionada no cadastro de alguns produtos (NFC-e / SAT), impossível remover!"},
        {"SELECT COUNT(NTI_CODIGO) AS TOTAL FROM NOTASITENS WHERE NFA_CODIGO = :CODIGO",
         "Esta tabela está selecionada em algumas notas emitidas, impossível remover!"},
        {"SELECT COUNT(*) AS TOTAL FROM SATPRODUTOS P JOIN SAT S ON S.SAT_CODIGO = P.SAT_CODIGO "
         "WHERE P.NFA_CODIGO = :CODIGO AND COALESCE(TRIM(S.SAT_INTER_CHAVE), '') = ''",
         "Esta tabela está selecionada em algumas vendas do SAT ainda não transmitidas, impossível remover!"},
        {"SELECT COUNT(*) AS TOTAL FROM CONFIGURA WHERE NFA_CODIGO = :CODIGO",
         "Esta tabela está selecionada como padrão nas configurações do sistema, impossível remover!"},
    };
    // The first use found stops the removal with its own message, so the order of the entries
    // decides which reason the user sees.
    for (const TUso &u : kUsos)
        if (impContar(QString::fromLatin1(u.sql), codigo) > 0) {
            // The messages hold accented letters and are decoded as UTF-8; the statements are
            // plain ASCII, so Latin-1 is enough for them.
            MsgErro(erro, QString::fromUtf8(u.mensagem));
            return;
        }
    // Asked only after the usage checks, so nobody confirms a removal that would then be refused.
    if (MsgPergunta(QStringLiteral("Exclusão"), QStringLiteral("Tem certeza que deseja remover esta tabela do sistema?")) !=
        ui::mrOk)
        return;
    VXDBManager()->DeleteRecord(&impNFA());
}

bool TFrmAuxNFEImposto::gravarCampos()
{
    // What is being typed goes to its column, as leaving the field would; a
    // text the column refuses was told to the user and stops the save.
    for (QWidget *c : std::as_const(m_controles)) {
        if (auto *e = qobject_cast<TDBEdit *>(c)) {
            if (!e->UpdateRecord()) {
                e->setFocus();
                return false;
            }
        } else if (auto *m = qobject_cast<TDBMemo *>(c)) {
            m->UpdateRecord();
        }
    }
    return true;
}

void TFrmAuxNFEImposto::limparDesabilitados()
{
    vxdb::DataSet &nfa = impNFA();
    auto col = [](const char *c) { return QString::fromLatin1(c); };
    // The flags may be stale for a page not visited since the situation changed, so each group is
    // refreshed just before it is read.
    SetActiveFields(pgICMS);
    // Lists become null while values become 0, so a choice that does not apply is stored as
    // absent, not as a code.
    for (const char *c : kImpListasICMS)
        if (desabilitado(col(c)))
            nfa.FieldByName(col(c)).Clear();
    for (const char *c : kImpValoresICMS)
        if (desabilitado(col(c)))
            nfa.FieldByName(col(c)).setAsInteger(0);
    SetActiveFields(pgPISCOFINS);
    // The rate and the unit value of each tax are judged separately, since the situation can turn
    // off one and leave the other on.
    for (const char *c : {"NFA_PIS", "NFA_PISUNITARIO", "NFA_COFINS", "NFA_COFINSUNITARIO"})
        if (desabilitado(col(c)))
            nfa.FieldByName(col(c)).setAsInteger(0);
    SetActiveFields(pgIPI);
    if (desabilitado(col("NFA_IPI")))
        nfa.FieldByName(col("NFA_IPI")).setAsInteger(0);
}

void TFrmAuxNFEImposto::BtnSalvarClick()
{
    traceImposto("BtnSalvarClick", 8);
    vxdb::DataSet &nfa = impNFA();
    // Moving the focus first makes the field being left run its exit work, such as the zeroing
    // after a changed situation, before anything is checked.
    BtnSalvar->setFocus();
    if (!gravarCampos())
        return;
    const QString erro = QStringLiteral("Erro");
    if (nfa.FieldByName(QStringLiteral("NFA_NOME")).AsString().trimmed().isEmpty()) {
        MsgErro(erro, QStringLiteral("Defina um nome para identificar a tabela!"));
        EdtNome->setFocus();
        return;
    }
    // The CFOP rule applies to SAT tables alone; an empty reason means the code was accepted.
    if (tabelaSAT()) {
        const QString cfop = nfa.FieldByName(QStringLiteral("NFA_CFOP")).AsString();
        if (const QString motivo = nfeimposto::ErroCFOPSAT(cfop); !motivo.isEmpty()) {
            MsgErro(erro, motivo);
            return;
        }
    }
    // Runs before the reads below, so the DIFAL check sees the row with its defaults in place.
    SetDefaultValues(nfa, true);

    vxdb::Field &infAdic = nfa.FieldByName(QStringLiteral("NFA_INFADIC_AUTO"));
    const QString texto = infAdic.IsNull() ? QString() : infAdic.AsString();
    const vxdb::Field &inter = nfa.FieldByName(QStringLiteral("NFA_NFE_PICMSINTER"));
    // The question comes last in the condition, so it appears only when the marker is missing and
    // the interstate rate is set: a rate of 12 without "[ICMSUFDEST]" asks, while 0 or null does
    // not. Declining does not stop the save.
    if (!texto.contains(QStringLiteral("[ICMSUFDEST]")) && !inter.IsNull() && inter.AsFloat() != 0 &&
        MsgPergunta(QStringLiteral("Aviso"),
                    QStringLiteral("Esta tabela parece estar com o grupo do ICMS interestadual (DIFAL) preenchido, "
                                   "mas não foi identificado um texto que identifique o valor do DIFAL no DANFE. "
                                   "Deseja que o sistema preencha as informações adicionais com o texto sugerido "
                                   "pelo governo? (é recomendável que sim)")) == ui::mrOk) {
        infAdic.setAsString(nfeimposto::ComTextoDIFAL(texto));
        PC->setCurrentIndex(pgGeral);
    }

    // Placed after the defaults so that a default written to a turned-off column is cleared too,
    // and before the post so that the cleared values are what is stored.
    limparDesabilitados();
    VXDBManager()->PostDataSet(&nfa);
    // An exception from the post skips this line, and the window stays in edit mode with the typed
    // data.
    Habilita(false);
}

void TFrmAuxNFEImposto::BtnFecharClick()
{
    traceImposto("BtnFecharClick", 9);
    // Closing reports mrCancel whatever was saved; the entry point passes the chosen table through
    // NFA_CODIGO instead.
    setModalResult(ui::mrCancel);
}

void TFrmAuxNFEImposto::SpeedButton1Click()
{
    traceImposto("SpeedButton1Click", 10);
    // In the user's own temporary folder: the program's folder may not be
    // writable, and another user must not read or replace the file.
    const QString arquivo = rtl::UserTempFile(QStringLiteral("tmpmsg.txt"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    f.write(nfeimposto::LinhasMarcadores().join(QStringLiteral("\r\n")).toUtf8());
    // Closed before the viewer starts, so the whole text is on disk when it is read.
    f.close();
    // Remembered for the destructor, which deletes the file.
    m_arquivoMarcadores = arquivo;
    os::ShellOpen(arquivo);
}

void TFrmAuxNFEImposto::SetSAT()
{
    traceImposto("SetSAT", 11);
    const bool sat = tabelaSAT();
    // Texts and stored values are parallel lists matched by position, so both are replaced
    // together.
    auto preencher = [](TVXComboRadioBox *lista, const nfeimposto::TLista &itens) {
        lista->clear();
        lista->addItems(itens.textos);
        lista->setValues(itens.valores);
    };
    // The date is passed because the ICMS situations on offer depend on it as well as on the
    // table's mode.
    preencher(CbCSTICMS, nfeimposto::SituacoesICMS(sat, rtl::Date()));
    const nfeimposto::TLista pis = nfeimposto::SituacoesPISCOFINS(sat);
    preencher(CbCSTPIS, pis);
    preencher(CbCSTCOFINS, pis);

    // Disabled as well as hidden, so desabilitado() also reports these columns as off in a SAT
    // table.
    for (const char *c : kImpSomenteNFe) {
        habilitar(QString::fromLatin1(c), !sat);
        mostrar(QString::fromLatin1(c), !sat);
    }
    for (TPagina p : {pgIPI, pgCombustiveis, pgCalculos})
        PC->setTabVisible(p, !sat);

    // Refilling emptied three of the lists, so they must show the row's value again; the IPI list
    // keeps its items and is only refreshed.
    for (TNFeImpostoLista *lista : {CbCSTICMS, CbCSTIPI, CbCSTPIS, CbCSTCOFINS})
        lista->RefreshData();
    // Only the visible page is updated here; the others catch up when their tab is opened or
    // before a cleaning step.
    SetActiveFields(static_cast<TPagina>(PC->currentIndex()));
    update();
}

// Applies the rules of one page from the row's present values. It writes nothing to the dataset,
// so it can be repeated at any time, in view mode too.
void TFrmAuxNFEImposto::SetActiveFields(TPagina pagina)
{
    switch (pagina) {
    case pgICMS: {
        const QString situacao = impTexto("NFA_NFE_ICMS_SITUACAOTRIB");
        const std::uint32_t campos = nfeimposto::CamposICMS(situacao, tabelaSAT());
        // Each column owns a bit of the mask: with campos at 5, a column whose bit is 4 is enabled
        // and one whose bit is 2 is disabled.
        for (const nfeimposto::TColunaICMS &c : nfeimposto::ColunasICMS())
            habilitar(QString::fromLatin1(c.coluna), (campos & c.campo) != 0);
        // The label is used without a null test, so the ICMS page must register one for
        // NFA_ICMSUB.
        Rotulo(QStringLiteral("NFA_ICMSUB"))
            ->setText(nfeimposto::RotuloSTDestino(situacao) ? kImpRotuloSTDestino : kImpRotuloST);
        break;
    }
    case pgPISCOFINS: {
        const nfeimposto::TCamposPISCOFINS pis = nfeimposto::CamposPISCOFINS(impTexto("NFA_NFE_PIS_SITUACAOTRIB"));
        habilitar(QStringLiteral("NFA_PIS"), pis.aliquota);
        habilitar(QStringLiteral("NFA_PISUNITARIO"), pis.unitario);
        const nfeimposto::TCamposPISCOFINS cofins =
            nfeimposto::CamposPISCOFINS(impTexto("NFA_NFE_COFINS_SITUACAOTRIB"));
        habilitar(QStringLiteral("NFA_COFINS"), cofins.aliquota);
        habilitar(QStringLiteral("NFA_COFINSUNITARIO"), cofins.unitario);
        break;
    }
    case pgIPI:
        habilitar(QStringLiteral("NFA_IPI"), nfeimposto::AliquotaIPIHabilitada(impTexto("NFA_NFE_IPI_SITUACAOTRIB")));
        break;
    case pgServicos: {
        // This page follows the table's mode rather than a tax situation: the SAT field is shown
        // where the three NF-e fields are disabled.
        const bool sat = tabelaSAT();
        mostrar(QStringLiteral("NFA_SAT_ISS_CNATOP"), sat);
        for (const char *c : {"NFA_NFE_ISS_MUNINCIDENCIA", "NFA_NFE_ISS_PROCESSOEXIG", "NFA_NFE_ISS_EXIGIBILIDADE"})
            habilitar(QString::fromLatin1(c), !sat);
        break;
    }
    default:
        break;
    }
}

void TFrmAuxNFEImposto::ZeraValues(const QString &imposto)
{
    traceImposto("ZeraValues", 12);
    vxdb::DataSet &nfa = impNFA();
    // A list can also lose the focus in view mode, when the row must not be written.
    if (!impEditando(nfa))
        return;
    // Trusts the enabled state, so SetActiveFields has to run for the same page first, as each
    // branch below does.
    auto zerar = [&](const QString &coluna) {
        if (desabilitado(coluna))
            nfa.FieldByName(coluna).setAsInteger(0);
    };
    if (imposto == QLatin1String("ICMS")) {
        SetActiveFields(pgICMS);
        // The origin gets its own value here, which is why the list loop below skips it; a save
        // clears it instead.
        if (desabilitado(QStringLiteral("NFA_NFE_ICMS_ORIGEM")))
            nfa.FieldByName(QStringLiteral("NFA_NFE_ICMS_ORIGEM")).setAsString(QStringLiteral("0"));
        for (const char *c : kImpListasICMS)
            if (qstrcmp(c, "NFA_NFE_ICMS_ORIGEM") != 0 && desabilitado(QString::fromLatin1(c)))
                nfa.FieldByName(QString::fromLatin1(c)).Clear();
        for (int i = 0; i < kImpValoresZeraValues; ++i)
            zerar(QString::fromLatin1(kImpValoresICMS[i]));
    } else if (imposto == QLatin1String("PIS") || imposto == QLatin1String("COFINS")) {
        SetActiveFields(pgPISCOFINS);
        // Only the tax whose situation changed is zeroed, although the refresh above covers both.
        const bool pis = imposto == QLatin1String("PIS");
        zerar(pis ? QStringLiteral("NFA_PIS") : QStringLiteral("NFA_COFINS"));
        const QString unitario = pis ? QStringLiteral("NFA_PISUNITARIO") : QStringLiteral("NFA_COFINSUNITARIO");
        // Without a unit value the matching sum indicator is reset as well, each tax having its
        // own "none" text.
        if (desabilitado(unitario)) {
            nfa.FieldByName(unitario).setAsInteger(0);
            nfa.FieldByName(pis ? QStringLiteral("NFA_INDSOMAPISST") : QStringLiteral("NFA_INDSOMACOFINSST"))
                .setAsString(pis ? QStringLiteral("ispNenhum") : QStringLiteral("iscNenhum"));
        }
    } else if (imposto == QLatin1String("IPI")) {
        SetActiveFields(pgIPI);
        zerar(QStringLiteral("NFA_IPI"));
    }
}

// Uses nothing of the window, so the entry point can apply it to another dataset without opening
// the form. The regime is read afresh on each call.
void TFrmAuxNFEImposto::SetDefaultValues(vxdb::DataSet &nfa, bool somenteVazios)
{
    TraceExec(QStringLiteral("TFrmAuxNFEImposto.SetDefaultValues"), kTraceImposto + QStringLiteral("13"));
    nfeimposto::GravarPadroes(nfa, somenteVazios, impRegime());
}

void TFrmAuxNFEImposto::situacaoSaiu(TVXComboRadioBox *lista, const QString &imposto)
{
    const QString agora = impValorDe(lista);
    // Compares what the column holds, so entering and leaving a list without a change keeps the
    // typed values.
    if (agora != m_situacaoAntes)
        ZeraValues(imposto);
    // Stored again so that a second exit without a new entry does not zero anything twice.
    m_situacaoAntes = agora;
}

bool TFrmAuxNFEImposto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CkSAT && event->type() == QEvent::FocusOut && m_editando)
        SetSAT();
    // The event still goes on to the base class, so the check box handles its loss of focus
    // normally.
    return ui::Form::eventFilter(watched, event);
}

void TFrmAuxNFEImposto::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    auto clicar = [&key](TVXButton *b) {
        // Zeroed before the click, so the base handler at the end sees the key as used.
        key = 0;
        b->Click();
    };
    // Tested before the mode. It acts only when one of the listed controls has the focus and the
    // row is being edited; otherwise the key passes on unchanged.
    if (key == Qt::Key_Delete) {
        QWidget *foco = focusWidget();
        for (const char *c : kImpListasApagaveis) {
            const QString coluna = QString::fromLatin1(c);
            if (foco && foco == Controle(coluna) && impEditando(impNFA())) {
                key = 0;
                impNFA().FieldByName(coluna).Clear();
                break;
            }
        }
    } else if (m_editando) {
        if (key == Qt::Key_Escape)
            clicar(BtnCancelar);
        else if (key == Qt::Key_F2)
            clicar(BtnSalvar);
    } else {
        switch (key) {
        case Qt::Key_Escape:
            clicar(BtnFechar);
            break;
        case Qt::Key_F2:
            clicar(BtnAdicionar);
            break;
        case Qt::Key_F3:
            clicar(BtnAlterar);
            break;
        case Qt::Key_F4:
            clicar(BtnExcluir);
            break;
        case Qt::Key_F5:
            clicar(BtnClonar);
            break;
        default:
            break;
        }
    }
    ui::Form::FormKeyDown(key, shift);
}

// ---- entry points ------------------------------------------------------------

QStringList ImpostosEntryPoints()
{
    // Must name exactly the two calls registered below.
    return {QStringLiteral("TFrmAuxNFEImposto"), QStringLiteral("TFrmAuxNFEImposto.SetDefaultValues")};
}

void InstallImpostosEntryPoints()
{
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxNFEImposto"), [](QVariantMap &v) {
        int resultado = ui::mrCancel;
        {
            TFrmAuxNFEImposto form(nullptr, v.value(QStringLiteral("NFA_CODIGO")).toInt());
            resultado = form.ShowModal();
        }
        v.insert(QStringLiteral("ModalResult"), resultado);
        // Overwrites the caller's input with the table now current, or 0 when there is none.
        v.insert(QStringLiteral("NFA_CODIGO"), impCodigo());
    });
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxNFEImposto.SetDefaultValues"), [](QVariantMap &v) {
        // Without a "DataSet" key the call works on NFA, and an unknown name does nothing. A
        // missing "SomenteVazios" reads as false.
        if (TDMDataSet *ds = DM->DataSetByName(v.value(QStringLiteral("DataSet"), QStringLiteral("NFA")).toString()))
            TFrmAuxNFEImposto::SetDefaultValues(*ds, v.value(QStringLiteral("SomenteVazios")).toBool());
    });
}
