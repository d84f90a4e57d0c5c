/*
 * Shows and edits the current row of DM->REG, the company's registry. Tables give each bound
 * column its caption and grid place, and the constructor turns them into edits linked to the
 * dataset. The NFS-e password and the two tax regimes are not bound: mostrarLinha loads them and
 * BtnSalvarClick writes them back. Habilitar switches between view and edit mode, in step with the
 * dataset's own state: Alterar opens the row, Salvar posts it and Cancelar drops the changes. The
 * dataset belongs to the data module and outlives the form, so no edit may be left open on it.
 */
#include "formferregistro.h"

#include "chavesconfig.h"
#include "dm.h"
#include "inicio.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_db.h"
#include "vx_dbcontrols.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>

namespace {

const QString kTraceFerRegistro = QStringLiteral("FORMFERREGISTRO");

// Each traced method has its own number, appended to the form's name: BtnAlterarClick passes 3 and
// is traced as "FORMFERREGISTRO3".
void traceFerRegistro(const char *metodo, int codigo)
{
    TraceExec(QStringLiteral("TFrmFerRegistro.") + QString::fromLatin1(metodo),
              kTraceFerRegistro + QString::number(codigo));
}

// A bound column: its caption, its place in the group's grid (row, column,
// columns spanned).
struct TRegCampo
{
    // Also the end of the edit's object name: REG_ICMSCIDADE is found as "Edt_REG_ICMSCIDADE".
    const char *coluna;
    const char *rotulo; // UTF-8
    int linha;
    // Counted from 0 in a grid of three columns, so coluna0 plus largura must not pass 3.
    int coluna0;
    int largura;
};

// The blank captions continue "Cabeçalho:" over three lines. The declared size must match the
// entries: a larger one would add entries with a null column name.
constexpr std::array<TRegCampo, 4> kRegCabecalho{{
    {"REG_NOME", "Nome:", 0, 0, 3},
    {"REG_LINHA1", "Cabeçalho:", 1, 0, 3},
    {"REG_LINHA2", "", 2, 0, 3},
    {"REG_LINHA3", "", 3, 0, 3},
}};

// Row 7 leaves its third place free for the password box, and the constructor fills rows 8 to 11
// by hand; a new entry must not land on those.
constexpr std::array<TRegCampo, 21> kRegInformacoes{{
    {"REG_RAZAO", "Razão Social:", 0, 0, 3},
    {"REG_ENDERECO", "Endereço:", 1, 0, 1},
    {"REG_NUMERO", "Número:", 1, 1, 1},
    {"REG_COMPLEMENTO", "Complemento:", 1, 2, 1},
    {"REG_BAIRRO", "Bairro:", 2, 0, 1},
    {"REG_CIDADE", "Cidade:", 2, 1, 1},
    {"REG_CEP", "CEP:", 2, 2, 1},
    {"REG_UF", "UF:", 3, 0, 1},
    {"REG_EMAIL", "E-mail:", 3, 1, 1},
    {"REG_TELEFONES", "Telefones:", 3, 2, 1},
    {"REG_FAX", "Fax:", 4, 0, 1},
    {"REG_CPF", "CNPJ/CPF:", 4, 1, 1},
    {"REG_RG", "I.E/RG:", 4, 2, 1},
    {"REG_RESPONSAVEL", "Responsável:", 5, 0, 1},
    {"REG_CNAE", "CNAE:", 5, 1, 1},
    {"REG_IEST", "I.E Subst. Trib.:", 5, 2, 1},
    {"REG_IM", "Inscrição Municipal:", 6, 0, 1},
    {"REG_SUFRAMA", "SUFRAMA:", 6, 1, 1},
    {"REG_ICMSCIDADE", "Cidade (fato gerador ICMS):", 6, 2, 1},
    {"REG_ICMSUF", "UF (fato gerador ICMS):", 7, 0, 1},
    {"REG_NFSE_USUARIO", "Usuário web para emissão de NFS-e", 7, 1, 1},
}};

// Only the first character is stored, so "3 - REGIME NORMAL" saves "3". Each code must stay a
// single ASCII character, here and in the ISS list, whatever separator follows it.
constexpr std::array<const char *, 3> kRegRegimes{{
    "1 - SIMPLES NACIONAL",
    "2 - SIMPLES NACIONAL - EXCESSO DE SUBLIMITE DE RECEITA BRUTA",
    "3 - REGIME NORMAL",
}};

constexpr std::array<const char *, 6> kRegRegimesISS{{
    "1 = MICROEMPRESA MUNICIPAL",
    "2 = ESTIMATIVA",
    "3 = SOCIEDADE DE PROFISSIONAIS",
    "4 = COOPERATIVA",
    "5 = MICROEMPRESÁRIO INDIVIDUAL (MEI)",
    "6 = MICROEMPRESÁRIO E EMPRESA DE PEQUENO PORTE (ME/EPP)",
}};

// Opens the dataset on first need. Code that must not reopen it uses DM->REG directly.
vxdb::DataSet &regDataSet()
{
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    return reg;
}

// With no row to read the text is empty. A row being appended is still read, because its state is
// no longer Browse.
QString regTexto(const char *coluna)
{
    vxdb::DataSet &reg = regDataSet();
    return reg.IsEmpty() && reg.State() == vxdb::DataSetState::Browse
               ? QString()
               : reg.FieldByName(QString::fromLatin1(coluna)).AsString();
}

// The box takes controle over as its child, so callers may create the control without a parent.
QWidget *regCaixa(QWidget *pai, const QString &rotulo, QWidget *controle)
{
    auto *caixa = new QWidget(pai);
    auto *v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    auto *l = new QLabel(rotulo, caixa);
    l->setBuddy(controle);
    v->addWidget(l);
    controle->setParent(caixa);
    v->addWidget(controle);
    return caixa;
}

// The list's entry whose stored code (the text before the first blank) is
// the column's value; -1 for none.
void regMostrarLista(QComboBox *lista, const QString &valor)
{
    // An unknown code selects nothing, and gravarListas then leaves the column alone: a stored "9"
    // shows a blank list and survives a save.
    lista->setCurrentIndex(lista->findData(valor.trimmed()));
}

} // namespace

TFrmFerRegistro::TFrmFerRegistro(QWidget *owner) : TVXFormTitulada(owner)
{
    traceFerRegistro("FormCreate", 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmFerRegistro"), QStringLiteral("Registro do Sistema"));
    setWindowTitle(QStringLiteral("Registro"));
    setEnterAsTab(true);
    // Opened before the edits are made, since they take their length limits from its fields.
    vxdb::DataSet &reg = regDataSet();

    PnDados = new QWidget(this);
    PnDados->setObjectName(QStringLiteral("PnDados"));
    auto *dados = new QVBoxLayout(PnDados);
    dados->setContentsMargins(8, 4, 8, 4);

    // Generic because the two tables are arrays of different sizes and so of different types. It
    // returns the grid so that more rows can be added below the table's own.
    auto montarGrupo = [&](const QString &titulo, const auto &campos) {
        auto *grupo = new QGroupBox(titulo, PnDados);
        auto *grade = new QGridLayout(grupo);
        grade->setHorizontalSpacing(8);
        grade->setVerticalSpacing(4);
        for (const TRegCampo &c : campos) {
            const QString coluna = QString::fromLatin1(c.coluna);
            auto *e = new TDBEdit(grupo);
            e->setObjectName(QStringLiteral("Edt_") + coluna);
            e->DataLink()->setDataSource(&reg);
            e->DataLink()->setDataField(coluna);
            // A column that is missing or reports no size sets no limit here.
            if (vxdb::Field *f = reg.FindField(coluna); f && f->Size() > 0)
                e->setMaxLength(f->Size());
            // Saving flushes the edits in this list, and Edit searches it; a bound edit left out
            // would miss both.
            m_edits << e;
            grade->addWidget(regCaixa(grupo, QString::fromUtf8(c.rotulo), e), c.linha, c.coluna0, 1, c.largura);
        }
        dados->addWidget(grupo);
        return grade;
    };
    montarGrupo(QStringLiteral("Nome e cabeçalho dos relatórios (todos são impressos no cabeçalho)"),
                kRegCabecalho);
    QGridLayout *info = montarGrupo(QStringLiteral("Informações de Registro"), kRegInformacoes);
    QWidget *grupoInfo = info->parentWidget();
    // The municipality of the taxable event is looked up by its name, as the
    // company's own city; left blank, the company's city counts.
    if (auto *cidadeICMS = findChild<QLineEdit *>(QStringLiteral("Edt_REG_ICMSCIDADE"))) {
        cidadeICMS->setPlaceholderText(QStringLiteral("nome da cidade (em branco: a cidade do registro)"));
        cidadeICMS->setToolTip(QStringLiteral("Informe o nome da cidade (acentuado e sem abreviações), não o "
                                              "código IBGE. Em branco, vale a cidade do registro."));
    }

    // Not bound to its column, because the column holds the encrypted text and the box the plain
    // one.
    EdtSenhaNFSe = new QLineEdit;
    EdtSenhaNFSe->setObjectName(QStringLiteral("EdtSenhaNFSe"));
    EdtSenhaNFSe->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown in place of each typed character.
    EdtSenhaNFSe->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    EdtSenhaNFSe->setMaxLength(100);
    info->addWidget(regCaixa(grupoInfo, QStringLiteral("Senha para emissão de NFS-e"), EdtSenhaNFSe), 7, 2);

    auto *frase = new TDBEdit;
    frase->setObjectName(QStringLiteral("Edt_REG_NFSE_FRASE"));
    frase->DataLink()->setDataSource(&reg);
    frase->DataLink()->setDataField(QStringLiteral("REG_NFSE_FRASE"));
    frase->setMaxLength(100);
    // Made outside the tables, so it has to join the list by hand to be flushed on save.
    m_edits << frase;
    info->addWidget(regCaixa(grupoInfo, QStringLiteral("Frase secreta para emissão de NFS-e:"), frase), 8, 0, 1, 3);

    CbRegime = new QComboBox;
    CbRegime->setObjectName(QStringLiteral("CbRegime"));
    // The item's data is the one-character code as a string, which regMostrarLista looks up and
    // gravarListas stores.
    for (const char *r : kRegRegimes)
        CbRegime->addItem(QString::fromUtf8(r), QString(QLatin1Char(r[0])));
    info->addWidget(regCaixa(grupoInfo, QStringLiteral("Regime Tributário:"), CbRegime), 9, 0, 1, 3);

    CbRegimeISS = new QComboBox;
    CbRegimeISS->setObjectName(QStringLiteral("CbRegimeISS"));
    for (const char *r : kRegRegimesISS)
        CbRegimeISS->addItem(QString::fromUtf8(r), QString(QLatin1Char(r[0])));
    info->addWidget(regCaixa(grupoInfo, QStringLiteral("Regime Tributário (ISS - Prestador de Serviços):"),
                             CbRegimeISS),
                    10, 0, 1, 3);

    CkRateio = new TDBCheckBox(grupoInfo);
    CkRateio->setObjectName(QStringLiteral("CkRateio"));
    CkRateio->setText(QStringLiteral("Realizar rateio do desconto/acréscimo sobre o subtotal entre os itens "
                                     "sujeitos a tributação pelo ISSQN"));
    // Ticked stores 0.
    CkRateio->setValueChecked(QStringLiteral("0"));
    CkRateio->setValueUnchecked(QStringLiteral("1"));
    CkRateio->DataLink()->setDataSource(&reg);
    CkRateio->DataLink()->setDataField(QStringLiteral("REG_RATEIODESC"));
    info->addWidget(CkRateio, 11, 0, 1, 3);
    for (int c = 0; c < 3; ++c)
        info->setColumnStretch(c, 1);
    dados->addStretch();
    // On a screen shorter than the form the data scroll; the buttons stay in sight below.
    auto *rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("SbDados"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    // The scroll area becomes the owner of PnDados; the member pointer stays good for Habilitar.
    rolagem->setWidget(PnDados);
    layout->addWidget(rolagem, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    auto botao = [this](const QString &nome, const QString &texto, void (TFrmFerRegistro::*acao)()) {
        TVXButton *b = VXBotaoTema(this, Tema, nome, texto);
        // The button is a child of the form, so the captured this lives as long as the handler can
        // be called.
        b->OnClick = [this, acao] { (this->*acao)(); };
        return b;
    };
    BtnAlterar = botao(QStringLiteral("BtnAlterar"), QStringLiteral("Alterar F3"), &TFrmFerRegistro::BtnAlterarClick);
    BtnSalvar = botao(QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"), &TFrmFerRegistro::BtnSalvarClick);
    BtnCancelar =
        botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"), &TFrmFerRegistro::BtnCancelarClick);
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"), &TFrmFerRegistro::BtnFecharClick);
    botoes->addStretch();
    // Both ESC buttons can sit in the same bar because Habilitar shows only one of them at a time.
    for (TVXButton *b : {BtnAlterar, BtnSalvar, BtnCancelar, BtnFechar})
        botoes->addWidget(b);
    layout->addLayout(botoes);
    Habilitar(false);
    // As tall as the data ask, as far as the screen allows (checked again when shown).
    resize(900, layout->sizeHint().height() - rolagem->sizeHint().height() + PnDados->sizeHint().height());
}

TFrmFerRegistro::~TFrmFerRegistro()
{
    // A window closed in edit mode leaves nothing half-edited behind.
    vxdb::DataSet &reg = DM->REG;
    // Uses DM->REG and not regDataSet(), which would open a closed dataset just to leave it.
    if (reg.Active() && reg.State() != vxdb::DataSetState::Browse)
        reg.Cancel();
}

// The name must match exactly; with no match the result is null, so callers test it.
TDBEdit *TFrmFerRegistro::Edit(const QString &coluna) const
{
    for (TDBEdit *e : m_edits)
        if (e->DataLink()->DataField() == coluna)
            return e;
    return nullptr;
}

// Fills only the unbound controls; the edits follow the dataset through their links. An empty
// password is not decrypted, and the key must be the one BtnSalvarClick encrypts with.
void TFrmFerRegistro::mostrarLinha()
{
    const QString cifrada = regTexto("REG_NFSE_SENHA");
    EdtSenhaNFSe->setText(cifrada.isEmpty() ? QString() : Decripta(cifrada, ChaveConfig(TChaveConfig::Nfse)));
    regMostrarLista(CbRegime, regTexto("REG_REGIME"));
    regMostrarLista(CbRegimeISS, regTexto("REG_REGIMEISS"));
}

// The dataset must already be in edit or insert state, as BtnAlterarClick leaves it.
void TFrmFerRegistro::gravarListas()
{
    vxdb::DataSet &reg = DM->REG;
    auto gravar = [&reg](QComboBox *lista, const char *coluna) {
        vxdb::Field &f = reg.FieldByName(QString::fromLatin1(coluna));
        // Nothing chosen means the stored code was blank or unknown; it is kept, not cleared.
        if (lista->currentIndex() < 0)
            return;
        const QString valor = lista->currentData().toString();
        if (f.AsString() != valor)
            f.setAsString(valor);
    };
    gravar(CbRegime, "REG_REGIME");
    gravar(CbRegimeISS, "REG_REGIMEISS");
}

void TFrmFerRegistro::FormShow()
{
    traceFerRegistro("FormShow", 2);
    Habilitar(false);
    mostrarLinha();
}

// The one place that changes mode, so m_editando, which decides what the keys do, agrees with the
// visible buttons. Only PnDados is disabled, not the scroll area around it, so the data can still
// be scrolled in view mode.
void TFrmFerRegistro::Habilitar(bool edicao)
{
    m_editando = edicao;
    BtnSalvar->setVisible(edicao);
    BtnCancelar->setVisible(edicao);
    BtnAlterar->setVisible(!edicao);
    BtnFechar->setVisible(!edicao);
    PnDados->setEnabled(edicao);
    // In view mode the keys go to the form through its one live button.
    if (!edicao)
        BtnAlterar->setFocus();
}

// An empty registry gets its first row through Append; otherwise the existing one is edited. The
// dataset changes state first, so if that throws, the form stays in view mode.
void TFrmFerRegistro::BtnAlterarClick()
{
    traceFerRegistro("BtnAlterarClick", 3);
    vxdb::DataSet &reg = regDataSet();
    if (reg.IsEmpty())
        reg.Append();
    else
        reg.Edit();
    Habilitar(true);
    if (TDBEdit *nome = Edit(QStringLiteral("REG_NOME")))
        nome->setFocus();
}

void TFrmFerRegistro::BtnCancelarClick()
{
    traceFerRegistro("BtnCancelarClick", 4);
    vxdb::DataSet &reg = DM->REG;
    if (reg.State() != vxdb::DataSetState::Browse)
        reg.Cancel();
    Habilitar(false);
    // Cancelling the dataset does not touch the unbound controls, so a typed password or a changed
    // regime would stay on screen without this reload.
    mostrarLinha();
}

// The order matters: edits into their columns, then the unbound lists and password, then the post.
// An exception on the way leaves the form in edit mode with the user's text still there.
void TFrmFerRegistro::BtnSalvarClick()
{
    traceFerRegistro("BtnSalvarClick", 5);
    vxdb::DataSet &reg = DM->REG;
    // The first edit that refuses its text stops the save: nothing is posted, and columns already
    // updated wait in the open row for the next try or for Cancelar.
    for (TDBEdit *e : m_edits)
        if (!e->UpdateRecord())
            return;
    gravarListas();
    // The box's text is scrambled again on every save, changed or not.
    const QString senha = EdtSenhaNFSe->text();
    // An empty box stores an empty value, not an encrypted empty text, matching the test in
    // mostrarLinha.
    reg.FieldByName(QStringLiteral("REG_NFSE_SENHA"))
        .setAsString(senha.isEmpty() ? QString() : Encripta(senha, ChaveConfig(TChaveConfig::Nfse)));
    VXDBManager()->PostDataSet(&reg);
    Habilitar(false);

    // Comes after the post, so the headings are refreshed from the saved row.
    AtualizarCabecalhos(*DM);
}

// Offered in view mode only, when no edit is open. The result is mrCancel even after a save, so it
// does not tell a caller whether anything changed.
void TFrmFerRegistro::BtnFecharClick()
{
    traceFerRegistro("BtnFecharClick", 6);
    setModalResult(ui::mrCancel);
}

void TFrmFerRegistro::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Running FormShow then would drop the form to view mode in the middle of an edit.
    if (!event->spontaneous())
        FormShow();
}

// Zeroing key marks it as used before the base class sees it. The branches are exclusive, so one
// Escape in edit mode only cancels the edit; it takes a second one to close the window.
void TFrmFerRegistro::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (m_editando && key == Qt::Key_Escape) {
        key = 0;
        BtnCancelar->Click();
    } else if (m_editando && key == Qt::Key_F2) {
        key = 0;
        BtnSalvar->Click();
    } else if (!m_editando && key == Qt::Key_Escape) {
        key = 0;
        BtnFechar->Click();
    } else if (!m_editando && key == Qt::Key_F3) {
        key = 0;
        BtnAlterar->Click();
    }
    ui::Form::FormKeyDown(key, shift);
}

// The trace comes before the permission test, so refused attempts are traced too.
void AcessaRegistro()
{
    TraceExec(QStringLiteral("AcessaRegistro"), kTraceFerRegistro + QStringLiteral("7"));
    if (!ModuleAllowed(QStringLiteral("REG")))
        return;
    TFrmFerRegistro form;
    form.ShowModal();
}
