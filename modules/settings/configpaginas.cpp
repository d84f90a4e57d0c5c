/*
 * Builds the tabs of the settings window from the table of settings and carries each value between
 * its control and its store. The constructor mounts the pages, then one labelled cell per setting,
 * then the explanatory notes, and last applies the conditions that show or hide them. Loading
 * fills the lists first and passes each stored value through mostrarValor; saving takes it back
 * through ValorDoControle, so the two must stay inverse for every storage rule. Controls of the
 * configuration row are bound to its data set instead, except the scrambled column. Pages are
 * found by joined path and controls by name, and m_mantidos holds stored values that could not be
 * shown, so that a save can write them back.
 */
#include "configpaginas.h"

#include "bibglobal.h"
#include "chavesconfig.h"
#include "entrypoints.h"
#include "inicio.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_charcase.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using vxconfig::TCondicao;
using vxconfig::TConfiguracao;
using vxconfig::TControle;
using vxconfig::TLoja;
using vxconfig::TRegra;

namespace {

void traceConfigPaginas(const char *metodo, const char *codigo)
{
    TraceExec(QStringLiteral("TConfigPaginas.") + QString::fromLatin1(metodo), QString::fromLatin1(codigo));
}

// The key of m_paginas, also part of each grid's name: the path {"NOTAS FISCAIS", "NFS-e"} becomes
// "NOTAS FISCAIS/NFS-e". A parent is found by joining the same path without its last caption.
QString chavePagina(const QStringList &caminho)
{
    return caminho.join(QLatin1Char('/'));
}

// Nenhuma shares the default with Sat, so a row without a key of its own would get the SAT key;
// the callers here ask only for rows whose rule is Embaralhado.
TChaveConfig chaveDe(vxconfig::TChaveEmb c)
{
    switch (c) {
    case vxconfig::TChaveEmb::Proxy:
        return TChaveConfig::Proxy;
    case vxconfig::TChaveEmb::Certificado:
        return TChaveConfig::Certificado;
    case vxconfig::TChaveEmb::Nfse:
        return TChaveConfig::Nfse;
    case vxconfig::TChaveEmb::Csc:
        return TChaveConfig::Csc;
    default:
        return TChaveConfig::Sat;
    }
}

QString chaveEmbaralhamento(const TConfiguracao &c)
{
    return ChaveConfig(chaveDe(c.item->embaralha));
}

// A file may be written: the permission bits the settings access checks.
bool podeGravar(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    // A file not yet there can be written if its folder can, since the first save creates it.
    if (!fi.exists())
        return QFileInfo(fi.absolutePath()).isWritable();
    // One write bit is enough, whether the owner's, the group's or the others'; a folder standing
    // under the file's name is refused below.
    constexpr auto qualquerEscrita =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !fi.isDir() && (fi.permissions() & qualquerEscrita);
}

// Files holding scrambled texts are the owner's alone: created so before the
// first text reaches them, and any other reader's bits removed.
void protegerArquivo(const QString &arquivo)
{
    // A mask that only takes bits away: mode 0644 becomes 0600, while a file the owner cannot
    // write stays that way. Both the Owner and the User flags are kept because Qt reports the two
    // separately.
    constexpr auto doDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QFile f(arquivo);
    if (!f.exists()) {
        if (!f.open(QIODevice::WriteOnly))
            return; // the settings access reports the failure on the write
        f.close();
        // Set while the file is still empty, so no text is ever in it under the wider default
        // permissions.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return;
    }
    f.setPermissions(f.permissions() & doDono);
}

// A number of the configuration row shown in its format (a percentage, three
// decimals); a column left empty shows an empty edit, as the row's other
// controls do, and emptying the edit empties the column.
class TConfigNumeroEdit : public TVXEdit
{
  public:
    explicit TConfigNumeroEdit(QWidget *pai) : TVXEdit(pai)
    {
        // The handler must copy the column's value into the edit itself before blanking, or moving
        // to another row would leave the earlier number on show.
        DataLink()->OnChange = [this] {
            setValue(DataLink()->Value());
            vazioSemValor();
        };
    }

  protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base class goes first because it may rewrite the text on a focus change; blanking
        // afterwards has the last word.
        TVXEdit::focusInEvent(event);
        vazioSemValor();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        TVXEdit::focusOutEvent(event);
        vazioSemValor();
    }

  private:
    void vazioSemValor()
    {
        // HasValue decides, not the number shown, so that an empty column can be told from one
        // holding a number.
        if (!HasValue())
            setText(QString());
    }
};

} // namespace

// The order matters: montarControle needs its page mounted, the notes must follow the controls to
// stand beneath them, and the conditions can only be applied once tabs, controls and labels all
// exist. The object is a child of the tab widget and is destroyed with it.
TConfigPaginas::TConfigPaginas(QTabWidget *pc, vxdb::DataSet *cfg, vxdb::Database *db, vxdb::Transaction *tr)
    : QObject(pc), m_cfg(cfg), m_db(db), m_tr(tr)
{
    traceConfigPaginas("Create", "CONFIGPAGINAS01");
    montarPaginas(pc);
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        montarControle(c);
    // The explanations under a page's settings.
    for (const vxconfig::TPagina &p : vxconfig::Paginas())
        for (const QString &nota : vxconfig::NotasDaPagina(p.caminho)) {
            // The lookup needs no null test, as montarPaginas has just mounted every path that
            // Paginas lists.
            QVBoxLayout *corpo = m_paginas.value(chavePagina(p.caminho)).corpo;
            auto *texto = new QLabel(nota, corpo->parentWidget());
            texto->setWordWrap(true);
            corpo->addWidget(texto);
        }
    montarParametrosNFSe();
    // Without the top alignment a page with few settings would spread them over its whole height.
    for (const TPaginaMontada &m : std::as_const(m_paginas))
        m.corpo->setAlignment(Qt::AlignTop);
    AplicarCondicoes();
}

// Under the NFS-e settings: the parameter files this workstation reads and
// the provider they give the store's municipality. Their contents come with
// the installation, not with the program.
void TConfigPaginas::montarParametrosNFSe()
{
    QVariantMap v;
    const QString chave = chavePagina({QStringLiteral("NOTAS FISCAIS"), QStringLiteral("NFS-e")});
    // No label is added when the window lacks the NFS-e page or the call that fills v returns
    // false.
    if (!m_paginas.contains(chave) || !entrypoints::RunCall(QStringLiteral("NFSeParametrosDaLoja"), v))
        return;
    // Gives the file's name, followed by the not-found remark when its existence flag is false or
    // absent from the answer.
    const auto arquivo = [&v](const char *nome, const char *existe) {
        return v.value(QLatin1String(nome)).toString() + (v.value(QLatin1String(existe)).toBool()
                                                              ? QString()
                                                              : QStringLiteral(" (arquivo não encontrado)"));
    };
    QString texto = QStringLiteral("Tabela de municípios da NFS-e: ") + arquivo("Cidades", "CidadesExiste") +
                    QStringLiteral("\nProvedor do município ") +
                    v.value(QStringLiteral("Municipio")).toString() + QStringLiteral(": ") +
                    v.value(QStringLiteral("Provedor")).toString();
    // The provider's file is mentioned only when the call returned one; the lines above it are
    // shown in either case.
    if (v.contains(QStringLiteral("ArquivoProvedor")))
        texto += QStringLiteral("\nParâmetros do provedor: ") +
                 arquivo("ArquivoProvedor", "ArquivoProvedorExiste");
    texto += QStringLiteral(
        "\nEstes arquivos (endereços, namespaces e ações SOAP do provedor) são instalados junto "
        "ao programa para o município da empresa; sem eles não é possível enviar RPS.");
    QVBoxLayout *corpo = m_paginas.value(chave).corpo;
    auto *rotulo = new QLabel(texto, corpo->parentWidget());
    rotulo->setObjectName(QStringLiteral("LblNFSeParametros"));
    rotulo->setWordWrap(true);
    // Lets the user copy the file paths out of the label.
    rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    corpo->addWidget(rotulo);
}

// Mounts the tabs in table order. A parent must come before its inner tabs in Paginas: the child
// takes its owner from the parent's entry in m_paginas, which is written only at the end of the
// parent's turn.
void TConfigPaginas::montarPaginas(QTabWidget *pc)
{
    const std::vector<vxconfig::TPagina> &paginas = vxconfig::Paginas();
    // Looks for a direct child: a path exactly one caption longer that starts with the whole of
    // this one. Deeper descendants do not count.
    auto temFilhos = [&paginas](const QStringList &caminho) {
        for (const vxconfig::TPagina &p : paginas)
            if (p.caminho.size() == caminho.size() + 1 && p.caminho.mid(0, caminho.size()) == caminho)
                return true;
        return false;
    };
    for (const vxconfig::TPagina &p : paginas) {
        TPaginaMontada m;
        m.condicao = p.condicao;
        m.dono = p.caminho.size() == 1
                     ? pc
                     : m_paginas.value(chavePagina(p.caminho.mid(0, p.caminho.size() - 1))).abas;
        m.pagina = new QWidget(m.dono);
        auto *externo = new QVBoxLayout(m.pagina);
        // A page with inner tabs keeps a body of its own above them, for settings placed directly
        // on it; the stretch of 1 gives the remaining height to the inner tabs. A page without
        // them scrolls instead.
        if (temFilhos(p.caminho)) {
            auto *topo = new QWidget(m.pagina);
            m.corpo = new QVBoxLayout(topo);
            m.corpo->setContentsMargins(0, 0, 0, 0);
            externo->addWidget(topo);
            m.abas = new QTabWidget(m.pagina);
            m.abas->setObjectName(QStringLiteral("PC_") + p.caminho.last());
            externo->addWidget(m.abas, 1);
        } else {
            auto *rolagem = new QScrollArea(m.pagina);
            rolagem->setWidgetResizable(true);
            rolagem->setFrameShape(QFrame::NoFrame);
            auto *conteudo = new QWidget(rolagem);
            m.corpo = new QVBoxLayout(conteudo);
            rolagem->setWidget(conteudo);
            externo->addWidget(rolagem);
        }
        m.dono->addTab(m.pagina, p.caminho.last());
        // Inserted last because the map keeps a copy: a member set on m after this would be lost.
        m_paginas.insert(chavePagina(p.caminho), m);
    }
}

// Builds one setting's cell, a label with its control, and places it in the next free position of
// its page's or group's grid. The control is registered under the name that loading, saving and
// the conditions look it up by.
void TConfigPaginas::montarControle(const TConfiguracao &c)
{
    // An unknown page gives an empty entry with no body, and the setting then gets no control.
    const TPaginaMontada m = m_paginas.value(chavePagina(c.pagina));
    if (!m.corpo)
        return;
    // The settings of a page, or of a group within it, share one grid of two
    // columns; check boxes, memos and long lists take a whole line.
    const QString nomeGrade = QStringLiteral("Grade_") + chavePagina(c.pagina) + QLatin1Char('|') + c.grupo;
    QWidget *pai = m.corpo->parentWidget();
    // The grid is recognised by its object name alone, so the first setting of a group creates it
    // and the later ones join it, even when other groups come between them in the table.
    auto *grade = pai->findChild<QGridLayout *>(nomeGrade);
    if (!grade) {
        QWidget *bloco = nullptr;
        if (!c.grupo.isEmpty())
            bloco = new QGroupBox(c.grupo, pai);
        else
            bloco = new QWidget(pai);
        m.corpo->addWidget(bloco);
        grade = new QGridLayout(bloco);
        // A block without a group box has no frame, so its margins would only indent it against
        // the others.
        if (c.grupo.isEmpty())
            grade->setContentsMargins(0, 0, 0, 0);
        grade->setColumnStretch(0, 1);
        grade->setColumnStretch(1, 1);
        grade->setObjectName(nomeGrade);
    }
    // The longest line decides whether a list fits in half the width: with lines of 20 and 60
    // characters the list takes both columns, since 60 is over 55.
    qsizetype maiorLinha = 0;
    for (const QString &l : c.linhas)
        maiorLinha = std::max(maiorLinha, l.size());
    const bool largo = c.tipo() == TControle::Marca || c.tipo() == TControle::Memo || maiorLinha > 55 ||
                       c.rotulo.size() > 90;

    auto *celula = new QWidget(grade->parentWidget());
    // Marks the wrapper so that AplicarCondicoes can tell it from any other parent and hide it
    // whole.
    celula->setProperty("celulaConfig", true);
    auto *caixa = new QVBoxLayout(celula);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->setSpacing(2);
    QWidget *controle = criarControle(c, celula);
    controle->setObjectName(c.controle);
    m_controles.insert(c.controle, controle);
    auto *rotulo = new QLabel(c.rotulo, celula);
    rotulo->setObjectName(QStringLiteral("Lbl") + c.controle);
    rotulo->setWordWrap(true);
    // More than a keyboard aid: eventFilter finds the box to tick through the label's buddy.
    rotulo->setBuddy(controle);
    if (c.tipo() == TControle::Marca) {
        // A long caption wraps beside its box.
        auto *linha = new QHBoxLayout;
        linha->setContentsMargins(0, 0, 0, 0);
        linha->addWidget(controle, 0, Qt::AlignTop);
        linha->addWidget(rotulo, 1);
        caixa->addLayout(linha);
        // Clicking the caption ticks the box, as a box's own text would.
        rotulo->installEventFilter(this);
    } else {
        caixa->addWidget(rotulo);
        caixa->addWidget(controle);
    }
    m_rotulos.insert(c.controle, rotulo);

    // The grid carries its own cursor in two dynamic properties; on a new grid they are unset and
    // read as 0, the top left cell.
    int linhaGrade = grade->property("linhaAtual").toInt();
    int coluna = grade->property("colunaAtual").toInt();
    if (largo && coluna == 1) {
        ++linhaGrade;
        coluna = 0;
    }
    grade->addWidget(celula, linhaGrade, coluna, 1, largo ? 2 : 1, Qt::AlignTop);
    if (largo || coluna == 1) {
        ++linhaGrade;
        coluna = 0;
    } else {
        coluna = 1;
    }
    grade->setProperty("linhaAtual", linhaGrade);
    grade->setProperty("colunaAtual", coluna);
    // Only the user's editing is barred; loading and saving treat the setting like the others.
    if (c.item->desabilitado)
        controle->setEnabled(false);
}

// Makes one of two families of control. Those of the configuration row are linked to its column
// and follow the data set by themselves; the rest are plain Qt controls that stay empty until
// mostrarValor fills them.
QWidget *TConfigPaginas::criarControle(const TConfiguracao &c, QWidget *pai)
{
    // The scrambled column is kept out of the linked family, since a link would show the scrambled
    // text and write the typed one back in clear. It gets a plain edit and its own load and save
    // methods.
    const bool daLinha = c.loja() == TLoja::Configura && c.regra() != TRegra::Embaralhado;
    if (daLinha) {
        switch (c.tipo()) {
        case TControle::Lista:
        case TControle::ListaLivre: {
            auto *cb = new TVXComboRadioBox(pai);
            cb->addItems(c.linhas);
            // Runs parallel to the lines: the value at position n is what choosing line n stores.
            cb->setValues(c.valores);
            cb->setDropDownList(c.tipo() == TControle::Lista);
            cb->DataLink()->setDataSource(m_cfg);
            cb->DataLink()->setDataField(c.chave);
            cb->ChangeData();
            return cb;
        }
        case TControle::Marca: {
            auto *ck = new TDBCheckBox(pai);
            const bool simNao = c.regra() == TRegra::SimNao;
            // The numeric pair is inverted: a ticked box stores "0" and an unticked one "1".
            // Swapping them would reverse the meaning of the rows already stored.
            ck->setValueChecked(simNao ? QStringLiteral("itemSim") : QStringLiteral("0"));
            ck->setValueUnchecked(simNao ? QStringLiteral("itemNao") : QStringLiteral("1"));
            ck->DataLink()->setDataSource(m_cfg);
            ck->DataLink()->setDataField(c.chave);
            return ck;
        }
        case TControle::Memo: {
            auto *mm = new TDBMemo(pai);
            mm->setFixedHeight(70);
            mm->DataLink()->setDataSource(m_cfg);
            mm->DataLink()->setDataField(c.chave);
            return mm;
        }
        case TControle::Pesquisa: {
            // The single line has the form "TABLE;KEY;SHOWN" with an optional fourth part. value()
            // gives an empty text for a part that is not there, so three parts are enough.
            const QStringList partes = c.linhas.value(0).split(QLatin1Char(';'));
            auto *lk = new TVXLookup(pai);
            lk->setLookupMode(tlmPos);
            lk->setHaIBDataBase(m_db);
            lk->setHaIBTransaction(m_tr);
            lk->setHaLookTable(partes.value(0));
            lk->setHaLookKeyField(partes.value(1));
            lk->setHaLookField(partes.value(2));
            // Only lookups marked "Del" can be emptied with the Delete key, which eventFilter
            // handles.
            if (partes.value(3) == QLatin1String("Del"))
                lk->installEventFilter(this);
            lk->DataLink()->setDataSource(m_cfg);
            lk->DataLink()->setDataField(c.chave);
            return lk;
        }
        case TControle::Data:
        case TControle::Hora:
        case TControle::Percentual:
        case TControle::Decimal3: {
            const bool numero = c.tipo() == TControle::Percentual || c.tipo() == TControle::Decimal3;
            // Only the two numeric kinds take the subclass that blanks an empty column; dates and
            // times use the ordinary edit.
            TVXEdit *ed = numero ? new TConfigNumeroEdit(pai) : new TVXEdit(pai);
            switch (c.tipo()) {
            case TControle::Data:
                ed->setEditStyle(esDate);
                break;
            case TControle::Hora:
                ed->setEditStyle(esTime);
                break;
            case TControle::Percentual:
                ed->setEditStyle(esPercent);
                break;
            default:
                ed->setEditStyle(esGeneralNumeric);
                // Two formats, one while editing and one at rest: 1.5 is edited without padding
                // and displayed with three decimals, as 1.500.
                ed->setEditFormat(QStringLiteral("0.###"));
                ed->setEditDisplay(QStringLiteral("0.000"));
                break;
            }
            if (numero)
                ed->setAlignment(Qt::AlignRight);
            ed->DataLink()->setDataSource(m_cfg);
            ed->DataLink()->setDataField(c.chave);
            return ed;
        }
        // Every other kind of the row falls back to a one-line linked edit, so this inner switch
        // returns in all cases and the one below never sees a linked setting.
        default: {
            auto *ed = new TDBEdit(pai);
            if (c.tipo() == TControle::Maiusculas)
                SetEditCharCase(ed, ecUpperCase);
            ed->DataLink()->setDataSource(m_cfg);
            ed->DataLink()->setDataField(c.chave);
            return ed;
        }
        }
    }
    switch (c.tipo()) {
    case TControle::Lista:
    case TControle::Impressoras:
    case TControle::Bibliotecas: {
        auto *cb = new QComboBox(pai);
        cb->addItems(c.linhas);
        // A combo box selects its first line when filled from empty; clearing that keeps an
        // unloaded setting from looking like a choice. Printer and library lists are filled later,
        // just before their store is loaded.
        cb->setCurrentIndex(-1);
        return cb;
    }
    case TControle::Marca:
        return new QCheckBox(pai);
    case TControle::Memo: {
        auto *mm = new QPlainTextEdit(pai);
        mm->setFixedHeight(70);
        return mm;
    }
    default: {
        auto *ed = new QLineEdit(pai);
        // The pattern also accepts an empty text, which ValorDoControle has to deal with when it
        // reads the number.
        if (c.tipo() == TControle::Numero)
            ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), ed));
        if (c.tipo() == TControle::Senha)
            ed->setEchoMode(QLineEdit::Password);
        return ed;
    }
    }
}

// Serves two kinds of watched object, the captions of check boxes and the lookups marked "Del".
// Events it does not use go on to the base class and then to their target.
bool TConfigPaginas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto *rotulo = qobject_cast<QLabel *>(watched))
            if (auto *caixa = qobject_cast<QAbstractButton *>(rotulo->buddy()); caixa && caixa->isEnabled()) {
                // click() acts as the user's own click, so the box's signals fire, which
                // setChecked alone would not do for clicked().
                caixa->click();
                return true;
            }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
        if (auto *lk = qobject_cast<TVXLookup *>(watched)) {
            lk->ClearValue();
            // Consuming the key keeps the lookup from also handling it as an editing key.
            return true;
        }
    return QObject::eventFilter(watched, event);
}

// Null for a name without a control, so callers must test the result.
QWidget *TConfigPaginas::Controle(const QString &nome) const
{
    return m_controles.value(nome);
}

QLabel *TConfigPaginas::Rotulo(const QString &nome) const
{
    return m_rotulos.value(nome);
}

QVBoxLayout *TConfigPaginas::Corpo(const QStringList &caminho) const
{
    return m_paginas.value(chavePagina(caminho)).corpo;
}

QTabWidget *TConfigPaginas::Abas(const QStringList &caminho) const
{
    return m_paginas.value(chavePagina(caminho)).abas;
}

// Tells only whether the tab is shown within its own tab widget: an inner tab counts as visible
// even when the tab around it is hidden. An unknown path gives false.
bool TConfigPaginas::PaginaVisivel(const QStringList &caminho) const
{
    const TPaginaMontada m = m_paginas.value(chavePagina(caminho));
    return m.dono && m.dono->isTabVisible(m.dono->indexOf(m.pagina));
}

// ---- conditions -------------------------------------------------------------

bool TConfigPaginas::SatEmUso()
{
    // A link made only of spaces counts as none. It is asked for at each call, so a change takes
    // effect the next time the conditions are applied.
    return !LoadConfig(QStringLiteral("SAT"), QStringLiteral("VINCULO"), QString())
                .toString()
                .trimmed()
                .isEmpty();
}

bool TConfigPaginas::Condicao(TCondicao condicao)
{
    // There is no default label, so a compiler that checks enum switches can point out a condition
    // added to the enum and forgotten here.
    switch (condicao) {
    case TCondicao::Sempre:
        return true;
    case TCondicao::Servico:
        return TemServico();
    case TCondicao::Locacao:
        return TemLocacao();
    case TCondicao::Reserva:
        return TemReserva();
    case TCondicao::Producao:
        return TemProducao();
    case TCondicao::EtiquetaProducao:
        return TemEtiquetaProducao();
    case TCondicao::Consuma:
        return TemConsuma();
    case TCondicao::CalculoMedidas:
        return TemCalculoMedidas();
    case TCondicao::NotaFiscal:
        return TemNotaFiscal();
    case TCondicao::SatEmUso:
        return SatEmUso();
    case TCondicao::Nunca:
        return false;
    }
    return false;
}

// May be called again at any time, as each pass sets both the shown and the hidden state. Hiding
// does not touch the values: hidden settings are still loaded and saved.
void TConfigPaginas::AplicarCondicoes()
{
    traceConfigPaginas("AplicarCondicoes", "CONFIGPAGINAS02");
    for (const TPaginaMontada &m : std::as_const(m_paginas))
        m.dono->setTabVisible(m.dono->indexOf(m.pagina), Condicao(m.condicao));
    for (const TConfiguracao &c : vxconfig::Configuracoes()) {
        const bool visivel = Condicao(c.condicao);
        if (QWidget *w = m_controles.value(c.controle))
            w->setVisible(visivel);
        if (QLabel *l = m_rotulos.value(c.controle))
            l->setVisible(visivel);
        // The cell is hidden with its contents so that it leaves no empty space in the grid. The
        // property test spares the container of a control that has been moved out of its cell.
        if (QWidget *w = m_controles.value(c.controle);
            w && w->parentWidget() && w->parentWidget()->property("celulaConfig").toBool())
            w->parentWidget()->setVisible(visivel);
    }
}

// ---- stores A, B and C ------------------------------------------------------

QString TConfigPaginas::ArquivoCertificado()
{
    return GetDirConfig(QStringLiteral("NFEEXT.INI"));
}

// Must run before the store is loaded: mostrarValor selects a printer by finding its name in the
// list, and clearing the list here drops any earlier selection.
void TConfigPaginas::preencherImpressoras(TLoja loja)
{
    QStringList impressoras;
    GetPrinterList(impressoras);
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.loja() == loja && c.tipo() == TControle::Impressoras)
            if (auto *cb = qobject_cast<QComboBox *>(m_controles.value(c.controle))) {
                cb->clear();
                cb->addItems(impressoras);
                cb->setCurrentIndex(-1);
            }
}

// When the call fails or lists nothing, the lists stay empty; mostrarValor then sets the stored
// choice aside and ValorDoControle hands it back, so that a save does not lose it.
void TConfigPaginas::preencherBibliotecas()
{
    QVariantMap valores;
    QStringList linhas;
    if (entrypoints::RunCall(QStringLiteral("SATRADU_XmlSignLibList"), valores))
        linhas =
            valores.value(QStringLiteral("Lista")).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &l : linhas)
        l = l.trimmed();
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.tipo() == TControle::Bibliotecas)
            if (auto *cb = qobject_cast<QComboBox *>(m_controles.value(c.controle))) {
                cb->clear();
                cb->addItems(linhas);
                cb->setCurrentIndex(-1);
            }
}

// The typed default sets the kind of value expected from the store. The file name serves stores A
// and C only; the program's settings are read without it.
QVariant TConfigPaginas::lerValor(const TConfiguracao &c, const QString &arquivo) const
{
    if (c.loja() == TLoja::Programa)
        return LoadConfig(c.secao, c.chave, c.padraoTipado());
    return LoadConfigFile(arquivo, c.secao, c.chave, c.padraoTipado());
}

// Puts a stored value into a plain control under the setting's rule. A change to a rule here needs
// the opposite change in ValorDoControle, or a load followed by a save would alter the setting.
void TConfigPaginas::mostrarValor(const TConfiguracao &c, const QVariant &v)
{
    QWidget *w = m_controles.value(c.controle);
    // A value set aside by an earlier load must not outlive this one, or a save could write it
    // over the newer value.
    m_mantidos.remove(c.controle);
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        int i = -1;
        switch (c.regra()) {
        case TRegra::NomeImpressora:
            // The match is exact, case included, and a printer that is no longer installed leaves
            // the list without a choice.
            i = cb->findText(v.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            break;
        case TRegra::PosicaoMais1:
            // A stored 1 is the first line. A stored 0 gives -1, no choice, and is saved as 0
            // again.
            i = v.toInt() - 1;
            break;
        case TRegra::NumeroDaLinha:
            // Finds the number among the line values: with values 0, 1 and 5, a stored 5 selects
            // position 2, and the save turns position 2 back into 5. Passing through toInt makes
            // "05" match as well.
            i = static_cast<int>(c.valores.indexOf(QString::number(v.toInt())));
            break;
        default:
            i = v.toInt();
            break;
        }
        // With no libraries to list the position cannot be shown, so it is kept for the save.
        if (c.tipo() == TControle::Bibliotecas && cb->count() == 0)
            m_mantidos.insert(c.controle, v);
        // A position outside the list is shown as no choice.
        cb->setCurrentIndex(i >= 0 && i < cb->count() ? i : -1);
    } else if (auto *ck = qobject_cast<QCheckBox *>(w)) {
        // Under Marca01 zero means ticked, the reverse of the boolean rules.
        ck->setChecked(c.regra() == TRegra::Marca01 ? v.toInt() == 0 : v.toBool());
    } else if (auto *mm = qobject_cast<QPlainTextEdit *>(w)) {
        QString texto = v.toString();
        // The editor works with bare line feeds; ValorDoControle restores the CR LF pairs.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        mm->setPlainText(texto);
    } else if (auto *ed = qobject_cast<QLineEdit *>(w)) {
        QString texto;
        switch (c.regra()) {
        case TRegra::Inteiro:
            texto = QString::number(v.toInt());
            break;
        case TRegra::Decimal:
            // Always two decimals, so 2.5 is shown as 2.50.
            texto = rtl::FormatFloat(QStringLiteral("0.00"), v.toDouble());
            break;
        case TRegra::Embaralhado:
            try {
                // Settings that may still be stored in clear go through SegredoLido, which takes
                // both forms; the others must unscramble or they end in the handler below, with
                // the edit left empty.
                texto = c.item->claroAntes ? SegredoLido(v.toString(), chaveDe(c.item->embaralha))
                                           : Decripta(v.toString(), chaveEmbaralhamento(c));
            } catch (const std::exception &) {
                // Not a text this program scrambled: kept as it is, unless
                // the user types a new one.
                m_mantidos.insert(c.controle, v);
            }
            break;
        case TRegra::Pasta:
            // A folder stored as blanks is shown as its default, and the next save then writes
            // that default out.
            texto = v.toString().trimmed().isEmpty() ? c.padrao() : v.toString();
            break;
        default:
            texto = v.toString();
            break;
        }
        ed->setText(texto);
    }
}

// Reads a control back in the form its store keeps, the inverse of mostrarValor. It changes
// nothing, so it can also be used just to compare.
QVariant TConfigPaginas::ValorDoControle(const TConfiguracao &c) const
{
    QWidget *w = m_controles.value(c.controle);
    // Linked controls answer through their own accessors first; those matching none of them go on
    // to the plain casts below.
    if (c.loja() == TLoja::Configura && c.regra() != TRegra::Embaralhado) {
        if (auto *vx = qobject_cast<TVXEdit *>(w))
            return vx->Value();
        // No choice gives a null value rather than an empty text.
        if (auto *cb = qobject_cast<TVXComboRadioBox *>(w))
            return cb->Choice().value_or(QVariant());
        if (auto *ck = qobject_cast<TDBCheckBox *>(w))
            return ck->isChecked() ? ck->ValueChecked() : ck->ValueUnchecked();
        // This is the text on display, not the key that the column stores.
        if (auto *lk = qobject_cast<TVXLookup *>(w))
            return lk->DisplayText();
    }
    if (auto *cb = qobject_cast<QComboBox *>(w)) {
        const int i = cb->currentIndex();
        // The loaded position returns unchanged, or the default if nothing was loaded.
        if (c.tipo() == TControle::Bibliotecas && cb->count() == 0)
            return m_mantidos.value(c.controle, c.padraoTipado());
        switch (c.regra()) {
        case TRegra::NomeImpressora:
            return i < 0 ? QString() : cb->currentText();
        case TRegra::PosicaoMais1:
            // No choice is position -1 and so becomes 0; the first line becomes 1.
            return i + 1;
        case TRegra::NumeroDaLinha:
            return i < 0 ? 0 : c.valores.value(i).toInt();
        default:
            return i;
        }
    }
    if (auto *ck = qobject_cast<QCheckBox *>(w)) {
        if (c.regra() == TRegra::Marca01)
            return ck->isChecked() ? 0 : 1;
        return ck->isChecked();
    }
    if (auto *mm = qobject_cast<QPlainTextEdit *>(w)) {
        // Lines end in CR LF in the stored text, as the other readers expect.
        QString texto = mm->toPlainText();
        texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return texto;
    }
    if (auto *ed = qobject_cast<QLineEdit *>(w)) {
        const QString texto = ed->text();
        switch (c.regra()) {
        case TRegra::Inteiro:
            // The print settings keep the digits typed; the program's INI an integer.
            if (c.loja() == TLoja::Impressao)
                return texto;
            // An empty or unreadable number falls back to the setting's default.
            return rtl::StrToIntDef(texto, c.padraoTipado().toInt());
        case TRegra::Ultimo:
            return rtl::StrToIntDef(texto, 0);
        case TRegra::Decimal:
            return rtl::StrToFloatDef(texto, c.padraoTipado().toDouble());
        case TRegra::Embaralhado:
            // An empty edit here means the stored text could not be unscrambled and nothing new
            // was typed, so the stored text goes back untouched. Scrambling the empty edit instead
            // would destroy it.
            if (texto.isEmpty() && m_mantidos.contains(c.controle))
                return m_mantidos.value(c.controle);
            return Encripta(texto, chaveEmbaralhamento(c));
        default:
            return texto;
        }
    }
    return {};
}

void TConfigPaginas::carregarLoja(TLoja loja)
{
    // For the program's settings this path has no effect, as lerValor reads them without a file
    // name.
    const QString arquivo = loja == TLoja::Impressao ? ArquivoImpressao() : ArquivoCertificado();
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.loja() == loja)
            mostrarValor(c, lerValor(c, arquivo));
}

// Writes every setting of one store, hidden and disabled ones included, after checking that the
// file can be written.
void TConfigPaginas::salvarLoja(TLoja loja)
{
    // Unlike in loading, the program's INI needs its real path here, since its permissions are
    // checked and narrowed.
    const QString arquivo = loja == TLoja::Impressao  ? ArquivoImpressao()
                            : loja == TLoja::Programa ? ini_defaultfilename()
                                                      : ArquivoCertificado();
    std::vector<const TConfiguracao *> itens;
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.loja() == loja)
            itens.push_back(&c);
    if (itens.empty())
        return;
    if (!podeGravar(arquivo)) {
        // One write, for the settings access's own report; the rest would
        // only repeat it.
        SaveConfigFile(arquivo, itens.front()->secao, itens.front()->chave, ValorDoControle(*itens.front()));
        return;
    }
    // The print settings file keeps the permissions it has; the other two stores are narrowed to
    // the owner.
    const bool segredos = loja != TLoja::Impressao;
    if (segredos)
        protegerArquivo(arquivo);
    for (const TConfiguracao *c : itens) {
        if (loja == TLoja::Programa)
            SaveConfig(c->secao, c->chave, ValorDoControle(*c));
        else
            SaveConfigFile(arquivo, c->secao, c->chave, ValorDoControle(*c));
    }
    // Repeated after the writes, in case they created the file anew with wider permissions.
    if (segredos)
        protegerArquivo(arquivo);
}

void TConfigPaginas::CarregarImpressao()
{
    traceConfigPaginas("CarregarImpressao", "CONFIGPAGINAS03");
    preencherImpressoras(TLoja::Impressao);
    carregarLoja(TLoja::Impressao);
}

void TConfigPaginas::SalvarImpressao()
{
    traceConfigPaginas("SalvarImpressao", "CONFIGPAGINAS04");
    salvarLoja(TLoja::Impressao);
}

void TConfigPaginas::CarregarPrograma()
{
    traceConfigPaginas("CarregarPrograma", "CONFIGPAGINAS05");
    // Both lists must be filled before the load, which selects lines in them.
    preencherBibliotecas();
    preencherImpressoras(TLoja::Programa);
    carregarLoja(TLoja::Programa);
}

void TConfigPaginas::SalvarPrograma()
{
    traceConfigPaginas("SalvarPrograma", "CONFIGPAGINAS06");
    salvarLoja(TLoja::Programa);
}

void TConfigPaginas::CarregarCertificado()
{
    traceConfigPaginas("CarregarCertificado", "CONFIGPAGINAS07");
    carregarLoja(TLoja::Certificado);
}

void TConfigPaginas::SalvarCertificado()
{
    traceConfigPaginas("SalvarCertificado", "CONFIGPAGINAS08");
    salvarLoja(TLoja::Certificado);
}

// ---- store D's scrambled column and store E ---------------------------------

void TConfigPaginas::CarregarSenhaNFSe()
{
    traceConfigPaginas("CarregarSenhaNFSe", "CONFIGPAGINAS09");
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.loja() == TLoja::Configura && c.regra() == TRegra::Embaralhado) {
            // With the data set closed, the column missing or its value null, the setting is
            // loaded as an empty text.
            vxdb::Field *f = m_cfg && m_cfg->Active() ? m_cfg->FindField(c.chave) : nullptr;
            mostrarValor(c, f && !f->IsNull() ? f->AsString() : QString());
        }
}

// Writes the scrambled column only when it has to change. It leaves the row in edit state without
// posting it, so the caller has to post.
void TConfigPaginas::SalvarSenhaNFSe()
{
    traceConfigPaginas("SalvarSenhaNFSe", "CONFIGPAGINAS10");
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.loja() == TLoja::Configura && c.regra() == TRegra::Embaralhado) {
            vxdb::Field *f = m_cfg && m_cfg->Active() ? m_cfg->FindField(c.chave) : nullptr;
            auto *ed = qobject_cast<QLineEdit *>(m_controles.value(c.controle));
            if (!f || !ed)
                continue;
            // An unchanged password leaves the column as it is (each
            // scrambling of the same text differs).
            QString atual;
            try {
                // The comparison is made in clear: with "abc" stored and "abc" in the edit the
                // column is skipped, while "abd" gets it scrambled anew.
                atual = f->IsNull() ? QString() : Decripta(f->AsString(), chaveEmbaralhamento(c));
            } catch (const std::exception &) {
                atual = f->AsString();
            }
            // A text still stored in clear is written even when unchanged; otherwise it would
            // equal the edit and never become scrambled.
            const bool emClaro =
                c.item->claroAntes && !f->IsNull() && SegredoEmClaro(f->AsString(), chaveDe(c.item->embaralha));
            // Also skipped when the edit is empty because the stored text could not be
            // unscrambled.
            if (!emClaro && (atual == ed->text() || (ed->text().isEmpty() && m_mantidos.contains(c.controle))))
                continue;
            // A field can be assigned only while its data set is being edited; a row already in
            // edit or insert state is left in it.
            if (m_cfg->State() == vxdb::DataSetState::Browse)
                m_cfg->Edit();
            f->setAsString(ValorDoControle(c).toString());
        }
}

void TConfigPaginas::CarregarGeradores()
{
    traceConfigPaginas("CarregarGeradores", "CONFIGPAGINAS11");
    m_geradores.clear();
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.loja() == TLoja::Gerador) {
            // A step of 0 reads the generator without advancing it. The number is remembered so
            // that GeradoresAlterados can tell what the user changed.
            const int valor = VXDBManager()->GenID(c.chave, 0);
            m_geradores.insert(c.chave, valor);
            if (auto *ed = qobject_cast<QLineEdit *>(m_controles.value(c.controle)))
                ed->setText(QString::number(valor));
        }
}

// Compares the edits with the numbers last loaded and returns only the differences, leaving the
// writing to the caller: loaded as 120 and edited to 150, a generator is returned with 150. Those
// never loaded are passed over.
std::vector<std::pair<QString, int>> TConfigPaginas::GeradoresAlterados() const
{
    std::vector<std::pair<QString, int>> out;
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.loja() == TLoja::Gerador && m_geradores.contains(c.chave)) {
            const int numero = ValorDoControle(c).toInt();
            if (numero != m_geradores.value(c.chave))
                out.emplace_back(c.chave, numero);
        }
    return out;
}

// ---- all of them ------------------------------------------------------------

void TConfigPaginas::Carregar()
{
    CarregarImpressao();
    CarregarPrograma();
    CarregarCertificado();
    CarregarSenhaNFSe();
    // Generators live in the database, so without a connection they are not read and
    // GeradoresAlterados then reports none of them.
    if (VXDBManager() && m_db)
        CarregarGeradores();
    // Last, because some conditions depend on settings that may have changed since the window was
    // built.
    AplicarCondicoes();
}

// Saves the three files and the scrambled column. The configuration row is not posted here and
// changed generators are not written; the caller gets those from GeradoresAlterados.
void TConfigPaginas::Salvar()
{
    // First of all, since what is typed in the focused control may not have reached its column
    // yet.
    GravarControleAtual();
    SalvarImpressao();
    SalvarPrograma();
    SalvarCertificado();
    SalvarSenhaNFSe();
}

void TConfigPaginas::GravarControleAtual()
{
    QWidget *foco = nullptr;
    // The focus may be on the control itself, on its proxy or on an editor inside it, so all three
    // are tried; with no focused widget none matches.
    for (QWidget *w : std::as_const(m_controles))
        if (w->hasFocus() || (w->focusProxy() && w->focusProxy()->hasFocus()) ||
            w->isAncestorOf(QApplication::focusWidget()))
            foco = w;
    if (foco)
        GravarControle(foco);
}

// Pushes a linked control's pending text into its column, each kind by its own call. Plain
// controls need nothing, as a save reads them directly.
void TConfigPaginas::GravarControle(QWidget *foco)
{
    if (auto *ed = qobject_cast<TDBEdit *>(foco))
        ed->UpdateRecord();
    else if (auto *vx = qobject_cast<TVXEdit *>(foco))
        vx->CommitEdit();
    else if (auto *mm = qobject_cast<TDBMemo *>(foco))
        mm->UpdateRecord();
    else if (auto *cb = qobject_cast<TVXComboRadioBox *>(foco)) {
        // Without a choice the column keeps its value instead of being emptied.
        if (const auto escolha = cb->Choice())
            cb->DataLink()->setValue(*escolha);
    }
}
