/*
 * Runs the settings window. The constructor builds the pages through TConfigPaginas and adds the
 * pictures, buttons, fees and boleto accounts. FormShow loads the settings files and puts the
 * DM->CFG row in edit, the controls change that row, and BtnSalvarClick writes first the files and
 * then the database. Each way out through done runs FormClose, which drops an unsaved edit and
 * hands the stored values to the running program. DM->CFG is the shared state of nearly all
 * methods, so its edit state must be checked before Edit or Cancel.
 */
#include "formferconfig.h"

#include "configpaginas.h"
#include "dm.h"
#include "entrypoints.h"
#include "fiscal/dfe/ssl/radudfessl.h"
#include "inicio.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/savefile.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_dadosbase.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_firebird.h"
#include "vx_form_titulada.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTraceFerConfig = QStringLiteral("FORMFERCONFIG");

// Records the entry into a method. Despite its name, linha is the number of the trace point and
// not a source line: FormShow passes 5 and is recorded as "FORMFERCONFIG5". Each traced method
// here has its own number, and a new one needs a free number.
void traceFerConfig(const char *metodo, int linha)
{
    TraceExec(QStringLiteral("TFrmFerConfig.") + QString::fromLatin1(metodo),
              kTraceFerConfig + QString::number(linha));
}

const QString kAviso =
    QStringLiteral("AVISO! Reabra o sistema sempre que alterar uma configuração para que ela "
                   "tenha efeito. Caso use em rede reabra em todos os computadores.");

const QString kTextoLogo = QStringLiteral(
    "O logo deve ser uma imagem \".jpg\" com altura de 73 e largura de 137 pixel, ou proporcional "
    "(por exemplo: 110x206). Do contrário, o sistema irá tentar redimensioná-la.");

const QString kAvisoCliente = QStringLiteral(
    "Quando o sistema está configurado para auto cancelar comandas (campo \"Auto cancelar comanda ao sair "
    "dela "
    "sem adicionar produtos\" na aba \"PDV\") e para forçar a seleção de clientes ao abrir comanda (opção 6 "
    "no "
    "campo \"Ações a realizar quando abrir uma comanda no PDV\" na aba \"PDV\") é possível que tenha alguns "
    "transtornos no uso do PDV devido a solicitação frequente de seleção de cliente. Neste caso é "
    "recomendável "
    "alterar um dos 2 campos.");

const QString kAvisoFuncionario = QStringLiteral(
    "Quando o sistema está configurado para auto cancelar comandas (campo \"Auto cancelar comanda ao sair "
    "dela "
    "sem adicionar produtos\" na aba \"PDV\") e para forçar a seleção de funcionários ao abrir comanda "
    "(opção 8 "
    "no campo \"Ações a realizar quando abrir uma comanda no PDV\" na aba \"PDV\") é possível que tenha "
    "alguns "
    "transtornos no uso do PDV devido a solicitação frequente de seleção de funcionário. Neste caso é "
    "recomendável alterar um dos 2 campos.");

// The picture dialog's filters. File systems here tell case apart, so the
// upper-case extensions cameras write are offered too.
const QStringList kDescricoesImagem{QStringLiteral("All"), QStringLiteral("JPEG Image File"),
                                    QStringLiteral("JPEG Image File"), QStringLiteral("Bitmaps")};
// Masks and descriptions are paired by position, so both lists must keep the same length and
// order. The logos and the rotating pictures both use them.
const QStringList kMascarasImagem{QStringLiteral("*.jpg;*.jpeg;*.bmp;*.JPG;*.JPEG;*.BMP"),
                                  QStringLiteral("*.jpg;*.JPG"), QStringLiteral("*.jpeg;*.JPEG"),
                                  QStringLiteral("*.bmp;*.BMP")};

bool emEdicaoConfig(const vxdb::DataSet &ds)
{
    // Insert counts as editing too, because a row being added must also be posted or cancelled.
    // The callers use this to avoid a second Edit, or a Cancel with nothing to cancel.
    return ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert;
}

// Writes the bytes whole or not at all.
void gravarArquivoConfig(const QString &arquivo, const QByteArray &dados)
{
    // A failed write becomes an exception, so a caller that does not catch it stops before
    // changing anything further. gravarImagens is the one that catches it and lets the save go on.
    if (!rtl::SaveWhole(arquivo, dados))
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo +
                             QStringLiteral("!"));
}

// A blob column written to its file; the path, or empty for a null column.
QString gravarColunaConfig(vxdb::DataSet &cfg, const QString &campo, const QString &arquivo)
{
    // A null column leaves an older file on the disk untouched; the empty path is what tells the
    // caller that there is no picture.
    const vxdb::Field &f = cfg.FieldByName(campo);
    if (f.IsNull())
        return QString();
    gravarArquivoConfig(arquivo, f.AsBytes());
    return arquivo;
}

// The layout directly holding the widget, searched from l down.
QBoxLayout *caixaDoControle(QLayout *l, QWidget *w)
{
    // Ends the recursion: an item that holds a widget or a spacer has no layout, so its layout()
    // is null.
    if (!l)
        return nullptr;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        // Only the layout that directly holds the widget counts. When it is not a box layout, such
        // as a grid, the cast gives null and the button is not placed.
        if (item->widget() == w)
            return qobject_cast<QBoxLayout *>(l);
        if (QBoxLayout *achado = caixaDoControle(item->layout(), w))
            return achado;
    }
    return nullptr;
}

// Puts the button on the control's line, to its right.
void aoLadoDoControle(QWidget *controle, QWidget *botao)
{
    if (!controle)
        return;
    // The search starts at the parent's outermost layout, because the control may sit several
    // nested layouts down.
    QBoxLayout *caixa = caixaDoControle(controle->parentWidget()->layout(), controle);
    if (!caixa)
        return;
    // A horizontal line already has the control, so the button goes to its end.
    if (caixa->direction() == QBoxLayout::LeftToRight) {
        caixa->addWidget(botao, 0, Qt::AlignTop);
        return;
    }
    // In any other direction the control is swapped for a horizontal line with control and button.
    // The position is read before the removal, since indexOf would no longer find the control
    // afterwards. For a control at position 3, the new line takes position 3 and the rows below
    // keep their order.
    const int i = caixa->indexOf(controle);
    caixa->removeWidget(controle);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(controle, 1);
    linha->addWidget(botao);
    caixa->insertLayout(i, linha);
}

// Every page control above the widget turned to the page holding it.
void mostrarPaginaDe(QWidget *w)
{
    // QTabWidget keeps its pages inside an internal QStackedWidget, so a page is recognised by a
    // stack as parent and a tab widget as grandparent. The walk goes on to the top, which turns
    // the outer tabs as well as the inner ones.
    for (QWidget *filho = w; filho && filho->parentWidget(); filho = filho->parentWidget())
        if (qobject_cast<QStackedWidget *>(filho->parentWidget()))
            if (auto *abas = qobject_cast<QTabWidget *>(filho->parentWidget()->parentWidget()))
                abas->setCurrentWidget(filho);
}

} // namespace

// ---- the pictures' box ------------------------------------------------------

TConfigImagem::TConfigImagem(QWidget *parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    // The smallest box has the 110x206 proportion that kTextoLogo recommends, so a picture of that
    // shape fills it evenly.
    setMinimumSize(206, 110);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TConfigImagem::mostrar(const QString &arquivo)
{
    // A file that cannot be read gives a null image, and ajustar then shows an empty box.
    m_imagem = QImage(arquivo);
    ajustar();
}

void TConfigImagem::limpar()
{
    m_imagem = QImage();
    ajustar();
}

void TConfigImagem::ajustar()
{
    // Each call starts from the full picture in m_imagem and not from the pixmap on show, so
    // repeated resizing does not degrade it.
    if (m_imagem.isNull()) {
        clear();
        return;
    }
    // A picture that fits the box in both directions is shown at its own size and never enlarged.
    // A larger one is reduced with its proportions kept: in a 200x100 box, 400x100 becomes 200x50.
    const QSize caixa = contentsRect().size();
    setPixmap(
        QPixmap::fromImage(m_imagem.size().boundedTo(caixa) == m_imagem.size()
                               ? m_imagem
                               : m_imagem.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TConfigImagem::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The fitted size depends on the box, so it is worked out again after each resize.
    ajustar();
}

void TConfigImagem::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    // The action runs under ui::callGuarded, since clearing a logo touches the data set and may
    // throw inside an event handler.
    if (OnDblClick)
        ui::callGuarded(this, OnDblClick);
}

// ---- the window -------------------------------------------------------------

TFrmFerConfig::TFrmFerConfig(QWidget *owner) : ui::Form(owner)
{
    traceFerConfig("FormCreate", 1);
    setObjectName(QStringLiteral("FrmFerConfig"));
    setWindowTitle(QStringLiteral("Configurações do Sistema"));
    // Lets the window see the keys before the focused control does, which FormKeyDown needs for F2
    // and Escape.
    setKeyPreview(true);

    Tema = new TVXTheme(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC, 1);
    // The pages and their controls must exist before the montar methods below, which look them up
    // by name through Paginas. Tema is needed even earlier, since the buttons take it when they
    // are created.
    Paginas = new TConfigPaginas(PC, &DM->CFG, &DM->BaseDados, &DM->DBTrans);

    PnAviso = new TVXPanel(this);
    PnAviso->setObjectName(QStringLiteral("PnAviso"));
    PnAviso->setTheme(Tema);
    PnAviso->setCaption(kAviso);
    QFont negrito(QStringLiteral("Arial"), 9);
    negrito.setBold(true);
    PnAviso->setFont(negrito);
    PnAviso->setFixedHeight(28);
    layout->addWidget(PnAviso);

    auto *botoes = new QHBoxLayout;
    BtnLimpar = VXBotaoTema(this, Tema, QStringLiteral("BtnLimpar"),
                            QStringLiteral("Apagar Todos os Dados do Programa"), 270);
    BtnSalvar = VXBotaoTema(this, Tema, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    // The buttons call the same methods as the F2 and Escape keys.
    BtnLimpar->OnClick = [this] { BtnLimparClick(); };
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    botoes->addWidget(BtnLimpar);
    botoes->addStretch();
    botoes->addWidget(BtnSalvar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    montarImagens();
    montarBotoes();
    montarCertificadoEImpressoras();
    montarTaxas();
    montarBoletos();
    resize(1024, 740);
}

TFrmFerConfig::~TFrmFerConfig() = default;

void TFrmFerConfig::montarImagens()
{
    // Builds one framed picture with its button and stores both in the members passed by
    // reference. The handlers copy the TLogo value, so each group opens and clears its own
    // picture.
    auto grupo = [this](const QString &titulo, const char *nomeImagem, TConfigImagem *&imagem,
                        const char *nomeBotao, TVXButton *&botao, TLogo logo) {
        // Long captions: wrapped above the picture instead of the frame's own
        // one-line title.
        auto *g = new QGroupBox(this);
        auto *v = new QVBoxLayout(g);
        auto *rotulo = new QLabel(titulo, g);
        rotulo->setObjectName(QStringLiteral("Lbl") + QString::fromLatin1(nomeImagem));
        rotulo->setWordWrap(true);
        QFont negrito = rotulo->font();
        negrito.setBold(true);
        rotulo->setFont(negrito);
        v->addWidget(rotulo);
        imagem = new TConfigImagem(g);
        imagem->setObjectName(QString::fromLatin1(nomeImagem));
        imagem->OnDblClick = [this, logo] { LimparLogo(logo); };
        botao = VXBotaoTema(g, Tema, QString::fromLatin1(nomeBotao), QStringLiteral("ABRIR LOGOTIPO"), 150);
        botao->OnClick = [this, logo] { AbrirLogo(logo); };
        v->addWidget(imagem);
        v->addWidget(botao, 0, Qt::AlignLeft);
        v->addStretch();
        return g;
    };

    auto *linha = new QWidget(this);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    QGroupBox *relatorio =
        grupo(QStringLiteral("Logotipo dos Relatórios (de um duplo clique na imagem para apagar "
                             "caso precise)"),
              "LOGO", LOGO, "SpeedButton2", SpeedButton2, TLogo::Relatorio);
    LblLogo = new QLabel(kTextoLogo, relatorio);
    LblLogo->setObjectName(QStringLiteral("LblLogo"));
    LblLogo->setWordWrap(true);
    // The cast holds because grupo gives each box a QVBoxLayout. Position 1 puts the hint between
    // the caption at 0 and the picture.
    static_cast<QVBoxLayout *>(relatorio->layout())->insertWidget(1, LblLogo);
    h->addWidget(relatorio, 1);
    h->addWidget(
        grupo(QStringLiteral("Capa dos Cartões (de um duplo clique na imagem para apagar caso precise)"),
              "CARTAO", CARTAO, "SpeedButton5", SpeedButton5, TLogo::Cartao),
        1);
    h->addWidget(grupo(QStringLiteral("Logotipo p/ impressão de DANFE / extrato CF-e SAT"), "LOGODAN",
                       LOGODAN, "SpeedButton8", SpeedButton8, TLogo::Danfe),
                 1);
    // Gives the three groups of the line the same minimum width, so that a long wrapped caption
    // does not squeeze one of them.
    for (QGroupBox *g : linha->findChildren<QGroupBox *>())
        g->setMinimumWidth(260);
    if (QVBoxLayout *corpo = Paginas->Corpo({QStringLiteral("GERAL")})) {
        linha->setParent(corpo->parentWidget());
        corpo->addWidget(linha);
    }

    const QStringList nfse{QStringLiteral("NOTAS FISCAIS"), QStringLiteral("NFS-e")};
    // LogoDANFSE is created only when the NFS-e page exists. This is why the users of imagemDe
    // test its result for null.
    if (QVBoxLayout *corpo = Paginas->Corpo(nfse)) {
        QGroupBox *g =
            grupo(QStringLiteral("Logotipo da prefeitura p/ impressão do DANFSE (de um duplo clique na "
                                 "imagem para apagar caso precise)"),
                  "LogoDANFSE", LogoDANFSE, "SpeedButton7", SpeedButton7, TLogo::Danfse);
        g->setParent(corpo->parentWidget());
        g->setMaximumWidth(420);
        corpo->addWidget(g);
    }
}

void TFrmFerConfig::montarBotoes()
{
    auto botao = [this](const char *nome, const QString &caption, int largura,
                        void (TFrmFerConfig::*acao)()) {
        TVXButton *b = VXBotaoTema(this, Tema, QString::fromLatin1(nome), caption, largura);
        // The handler copies this and the member pointer, because both are needed long after
        // montarBotoes has returned.
        b->OnClick = [this, acao] { (this->*acao)(); };
        return b;
    };
    SpeedButton11 = botao("SpeedButton11", QStringLiteral("ABRIR"), 80, &TFrmFerConfig::SpeedButton11Click);
    // Each button is placed beside a control found by name; when the control is not on the pages,
    // aoLadoDoControle returns without moving the button.
    aoLadoDoControle(Paginas->Controle(QStringLiteral("EdtCaminhoDanfeXML")), SpeedButton11);
    SpeedButton9 = botao("SpeedButton9", QStringLiteral("..."), 40, &TFrmFerConfig::SpeedButton9Click);
    aoLadoDoControle(Paginas->Controle(QStringLiteral("EdtSATDLL")), SpeedButton9);
    SpeedButton1 =
        botao("SpeedButton1", QStringLiteral("CONFIGURAR GAVETA"), 170, &TFrmFerConfig::SpeedButton1Click);
    aoLadoDoControle(Paginas->Controle(QStringLiteral("CkGaveta")), SpeedButton1);
    SpeedButton10 =
        botao("SpeedButton10", QStringLiteral("CONFIGURAR BALANÇA"), 170, &TFrmFerConfig::SpeedButton10Click);
    aoLadoDoControle(Paginas->Controle(QStringLiteral("CkLerPesoAuto")), SpeedButton10);
    SpeedButton6 = botao("SpeedButton6", QStringLiteral("..."), 40, &TFrmFerConfig::SpeedButton6Click);
    aoLadoDoControle(Paginas->Controle(QStringLiteral("DBEdit10")), SpeedButton6);
    SpeedButton12 = botao("SpeedButton12", QStringLiteral("GERAR"), 80, &TFrmFerConfig::SpeedButton12Click);
    aoLadoDoControle(Paginas->Controle(QStringLiteral("edtSATVinculo")), SpeedButton12);
    BtnCert = botao("BtnCert", QStringLiteral("ABRIR"), 80, &TFrmFerConfig::BtnCertClick);
    aoLadoDoControle(Paginas->Controle(QStringLiteral("EdtCertificado")), BtnCert);
    {
        // The three lists run in parallel, indexed by the print profile. Profile 1 takes BtnTeste3
        // and sits beside CbCupImpressorasCoz1; profile 5 takes BtnTeste2 and sits beside
        // CbCupImpressorasNFCe. The button numbers do not follow the profile numbers, so an entry
        // must be added at the same place in all three.
        const char *sufixos[] = {"", "Coz1", "Coz2", "Coz3", "Coz4", "NFCe"};
        TVXButton **testes[] = {&BtnTeste1, &BtnTeste3, &BtnTeste4, &BtnTeste5, &BtnTeste6, &BtnTeste2};
        const char *nomes[] = {"BtnTeste1", "BtnTeste3", "BtnTeste4", "BtnTeste5", "BtnTeste6", "BtnTeste2"};
        for (int perfil = 0; perfil < 6; ++perfil) {
            TVXButton *b =
                VXBotaoTema(this, Tema, QString::fromLatin1(nomes[perfil]), QStringLiteral("TESTAR"), 90);
            // The loop counter is copied into the handler; a reference would be dead by the time
            // of the click.
            b->OnClick = [this, perfil] { TestaImpressao(perfil); };
            *testes[perfil] = b;
            aoLadoDoControle(
                Paginas->Controle(QStringLiteral("CbCupImpressoras") + QString::fromLatin1(sufixos[perfil])), b);
        }
    }
    btConfigTEF = botao("btConfigTEF", QStringLiteral("CONFIGURA"), 110, &TFrmFerConfig::btConfigTEFClick);
    aoLadoDoControle(Paginas->Controle(QStringLiteral("cbTef")), btConfigTEF);

    const QStringList gerais{QStringLiteral("PDV"), QStringLiteral("CONFIGURAÇÕES GERAIS")};
    if (QVBoxLayout *corpo = Paginas->Corpo(gerais)) {
        auto *g = new QGroupBox(QStringLiteral("Imagens rotativas"), corpo->parentWidget());
        g->setObjectName(QStringLiteral("GbImagens"));
        auto *h = new QHBoxLayout(g);
        LbImagens = new QListWidget(g);
        LbImagens->setObjectName(QStringLiteral("LbImagens"));
        LbImagens->setSelectionMode(QAbstractItemView::ExtendedSelection);
        LbImagens->setFixedHeight(90);
        auto *v = new QVBoxLayout;
        SpeedButton3 = botao("SpeedButton3", QStringLiteral("+"), 40, &TFrmFerConfig::SpeedButton3Click);
        SpeedButton4 = botao("SpeedButton4", QStringLiteral("-"), 40, &TFrmFerConfig::SpeedButton4Click);
        // botao creates its buttons on the window, so these two are moved into the group that
        // shows them.
        SpeedButton3->setParent(g);
        SpeedButton4->setParent(g);
        v->addWidget(SpeedButton3);
        v->addWidget(SpeedButton4);
        v->addStretch();
        h->addWidget(LbImagens, 1);
        h->addLayout(v);
        corpo->addWidget(g);
    } else {
        // Without the page a hidden list takes its place, because FormShow fills LbImagens and
        // gravarImagens reads it without a check.
        LbImagens = new QListWidget(this);
        LbImagens->hide();
    }
}

// ---- pictures -----------------------------------------------------------------

QString TFrmFerConfig::CampoLogo(TLogo logo)
{
    // The column that stores each picture. CampoLogo, ArquivoLogo and imagemDe each have one case
    // per logo, so a new TLogo value needs an entry in all three.
    switch (logo) {
    case TLogo::Relatorio:
        return QStringLiteral("CFG_LOGOTIPO");
    case TLogo::Cartao:
        return QStringLiteral("CFG_LOGOCARTAO");
    case TLogo::Danfe:
        return QStringLiteral("CFG_LOGODANFE");
    case TLogo::Danfse:
        return QStringLiteral("CFG_NFSE_LOGODANFEPREF");
    }
    return {};
}

QString TFrmFerConfig::ArquivoLogo(TLogo logo)
{
    // The picture's file beside the program's other files. CarregarLogo, mostrarLogos and
    // FormClose all take the name from here, so they overwrite the same file instead of leaving
    // copies.
    switch (logo) {
    case TLogo::Relatorio:
        return vxinifile::programFileWithExtension(QStringLiteral(".jpg"));
    case TLogo::Cartao:
        return vxinifile::programFileWithExtension(QStringLiteral("_cartao.jpg"));
    case TLogo::Danfe:
        return vxinifile::programFileWithExtension(QStringLiteral("_danfe.jpg"));
    case TLogo::Danfse:
        return vxinifile::programFileWithExtension(QStringLiteral("_danfse.jpg"));
    }
    return {};
}

QString TFrmFerConfig::ArquivoImagens()
{
    return vxinifile::programFileWithExtension(QStringLiteral(".img"));
}

QImage TFrmFerConfig::AjustarLogo(const QImage &imagem, TLogo logo)
{
    // The card cover is used in any shape. A null image is returned as it came, which also avoids
    // a division by zero below.
    if (logo == TLogo::Cartao || imagem.isNull() || imagem.height() == 0)
        return imagem;
    const int w = imagem.width();
    const int h = imagem.height();
    // The proportion in whole hundredths: 137x73 gives 188 and 206x110 gives 187, both accepted
    // for the report logo without change.
    const long r = std::lround(double(w) / double(h) * 100.0);
    int nw = w, nh = h;
    if (logo == TLogo::Relatorio) {
        // The factor 1.8767 is 137/73 and 0.5328 is 73/137. A 100x100 picture (100) is widened to
        // 188x100; a 400x100 one (400) is heightened to 400x213. Only one side grows, so nothing
        // is cut off.
        if (r < 186)
            nw = int(std::lround(h * 1.8767));
        else if (r > 188)
            nh = int(std::lround(w * 0.5328));
    } else {
        // The DANFE and DANFSE logos are made square, with 2 hundredths of tolerance: 200x100
        // becomes 200x200 and 100x200 becomes 200x200, while 101x100 stays.
        if (r < 98)
            nw = h;
        else if (r > 102)
            nh = w;
    }
    if (nw == w && nh == h)
        return imagem;
    // The canvas grows; the picture keeps its own proportions.
    QImage nova(nw, nh, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is painted white before the picture is drawn at
    // the top left; the added strip ends up on the right or at the bottom.
    nova.fill(Qt::white);
    QPainter p(&nova);
    p.drawImage(0, 0, imagem);
    // The painter must let go of the image before it is returned.
    p.end();
    return nova;
}

TConfigImagem *TFrmFerConfig::imagemDe(TLogo logo) const
{
    switch (logo) {
    case TLogo::Relatorio:
        return LOGO;
    case TLogo::Cartao:
        return CARTAO;
    case TLogo::Danfe:
        return LOGODAN;
    case TLogo::Danfse:
        return LogoDANFSE;
    }
    return nullptr;
}

void TFrmFerConfig::AbrirLogo(TLogo logo)
{
    traceFerConfig("AbrirLogo", 2);
    QString arquivo;
    // Leaving the dialog without a file changes neither the column nor the picture on show.
    if (!GetOpenDialog(arquivo, kDescricoesImagem, kMascarasImagem, QString()) || arquivo.isEmpty())
        return;
    CarregarLogo(logo, arquivo);
}

void TFrmFerConfig::CarregarLogo(TLogo logo, const QString &arquivo)
{
    traceFerConfig("CarregarLogo", 3);
    // The extension tells the reader; a JPEG is drawn onto a bitmap of its size.
    const QString ext = QFileInfo(arquivo).suffix().toUpper();
    // Any extension other than JPG or JPEG is read as a bitmap, which matches the masks the dialog
    // offers.
    const bool jpeg = ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
    QImageReader leitor(arquivo, jpeg ? QByteArrayLiteral("JPEG") : QByteArrayLiteral("BMP"));
    // Keeps Qt from guessing the format from the content: a PNG renamed to .jpg goes to the JPEG
    // reader and is reported as an error.
    leitor.setDecideFormatFromContent(false);
    QImage imagem = leitor.read();
    // The reading and the conversion come before any write, so a bad picture leaves the file, the
    // column and the box as they were.
    if (imagem.isNull())
        throw rtl::Exception(QStringLiteral("Não foi possível abrir a imagem ") + arquivo +
                             QStringLiteral("!\n") + leitor.errorString());
    // RGB32 has no transparency, which JPEG could not store, and it is the format AjustarLogo uses
    // for its canvas.
    imagem = AjustarLogo(imagem.convertToFormat(QImage::Format_RGB32), logo);

    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded in memory once, and the same bytes go to the file and to the column.
    // A bitmap is therefore stored as JPEG too, as the .jpg names from ArquivoLogo require.
    if (!imagem.save(&buffer, "JPEG"))
        throw rtl::Exception(QStringLiteral("Não foi possível converter a imagem ") + arquivo +
                             QStringLiteral(" em JPEG!"));
    const QString destino = ArquivoLogo(logo);
    // The file changes at once, while the column below waits for the save. A failure here throws
    // before the row is touched.
    gravarArquivoConfig(destino, dados);

    vxdb::DataSet &cfg = DM->CFG;
    if (!emEdicaoConfig(cfg))
        cfg.Edit();
    cfg.FieldByName(CampoLogo(logo)).setAsBytes(dados);
    if (TConfigImagem *i = imagemDe(logo))
        i->mostrar(destino);
}

void TFrmFerConfig::LimparLogo(TLogo logo)
{
    traceFerConfig("LimparLogo", 4);
    vxdb::DataSet &cfg = DM->CFG;
    if (!cfg.Active())
        return;
    // Setting or clearing a field needs the row in edit, and calling Edit again on a row already
    // there is avoided.
    if (!emEdicaoConfig(cfg))
        cfg.Edit();
    // Only the column and the box are emptied. The file stays on the disk, and the removal becomes
    // permanent when the window is saved.
    cfg.FieldByName(CampoLogo(logo)).Clear();
    if (TConfigImagem *i = imagemDe(logo))
        i->limpar();
}

void TFrmFerConfig::mostrarLogos()
{
    for (TLogo logo : {TLogo::Relatorio, TLogo::Cartao, TLogo::Danfe, TLogo::Danfse}) {
        TConfigImagem *i = imagemDe(logo);
        // The files are written again from the database at each showing, so the boxes show what is
        // stored even if a file was changed or deleted. This also happens for a logo that has no
        // box.
        const QString arquivo = gravarColunaConfig(DM->CFG, CampoLogo(logo), ArquivoLogo(logo));
        if (!i)
            continue;
        if (arquivo.isEmpty())
            i->limpar();
        else
            i->mostrar(arquivo);
    }
}

// ---- showing ------------------------------------------------------------------

void TFrmFerConfig::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would cancel the edit and lose what the user had changed.
    if (!event->spontaneous())
        ui::callGuarded(this, [this] { FormShow(); });
}

void TFrmFerConfig::FormShow()
{
    traceFerConfig("FormShow", 5);
    // 1: the program's look; every inner page control on its first page.
    Tema->setThemeColors(DM->Temas.ThemeColors());
    Tema->setGradientType(DM->Temas.GradientType());
    Tema->setGradientRotation(DM->Temas.GradientRotation());
    Tema->setGradientShift(DM->Temas.GradientShift());
    Tema->NormalColors().GradientColorStart = DM->Temas.NormalColors().GradientColorStart;
    Tema->NormalColors().GradientColorEnd = DM->Temas.NormalColors().GradientColorEnd;
    // Finds the page controls nested at any depth inside PC, but not PC itself, which is turned to
    // its first page at the end.
    for (QTabWidget *abas : PC->findChildren<QTabWidget *>())
        abas->setCurrentIndex(0);
    vxdb::DataSet &cfg = DM->CFG;
    // The settings row must be open before the loads below, since Paginas was built on this data
    // set.
    if (!cfg.Active())
        cfg.Open();
    // 3; 2, 4 and 10 (the SAT libraries from the registry, the program's
    // INI with the boleto printers listed first; 8, the DANFE/XML folder
    // blank reads as its default); 5.
    Paginas->CarregarImpressao();
    Paginas->CarregarPrograma();
    Paginas->CarregarCertificado();
    // 6, 7
    Paginas->CarregarGeradores();
    Paginas->CarregarSenhaNFSe();
    // 9
    Paginas->AplicarCondicoes();
    // 11
    LbImagens->clear();
    QFile img(ArquivoImagens());
    if (img.exists() && img.open(QIODevice::ReadOnly))
        for (const QString &linha : rtl::fromCp1252(img.readAll()).split(QLatin1Char('\n')))
            if (const QString l = QString(linha).remove(QLatin1Char('\r')); !l.isEmpty())
                LbImagens->addItem(l);
    // 12
    DM->TAE.Close();
    // The fee list is closed before its statement changes, so that the new order by value applies
    // from the next opening.
    DM->TAE.setSelectSQL(QStringLiteral("SELECT * FROM TAXAENTREGA ORDER BY TAE_VALOR"));
    DM->TAE.Open();
    // 13
    if (emEdicaoConfig(cfg))
        cfg.Cancel();
    // A leftover edit is cancelled and the row read again, so the window starts from the values
    // stored now, possibly changed by another workstation. From here on the row stays in edit
    // until the save or the cancel.
    cfg.Refresh();
    cfg.Edit();
    const QVariant hoje = VXDBManager()->GetValueVariant(QStringLiteral("DATA"),
                                                         QStringLiteral("SELECT DATA FROM SP_SERVERDATE"));
    vxdb::Field &marmitex = cfg.FieldByName(QStringLiteral("CFG_DATAMARMITEX"));
    // The date only moves forward: a stored 1 March becomes 5 March when the server says 5 March,
    // and a stored 10 March is kept. The server's date is used, not the workstation's. The change
    // is part of the edited row and is dropped if the user cancels.
    if (hoje.isValid() && !hoje.isNull() && (marmitex.IsNull() || marmitex.AsDate() < hoje.toDate()))
        marmitex.setAsDate(hoje.toDate());
    // 14
    mostrarLogos();
    // 15
    PC->setCurrentIndex(0);
    if (!PaginaInicial.isEmpty())
        if (QVBoxLayout *corpo = Paginas->Corpo(PaginaInicial); corpo && corpo->parentWidget())
            mostrarPaginaDe(corpo->parentWidget());
}

// ---- keys ---------------------------------------------------------------------

void TFrmFerConfig::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    if (key == Qt::Key_Escape) {
        // The key is zeroed before the action, so it is marked as used even when the action shows
        // a message or fails.
        key = 0;
        ui::callGuarded(this, [this] { BtnCancelarClick(); });
    } else if (key == Qt::Key_F2) {
        key = 0;
        ui::callGuarded(this, [this] { BtnSalvarClick(); });
    }
}

// ---- saving -------------------------------------------------------------------

void TFrmFerConfig::BtnSalvarClick()
{
    traceFerConfig("BtnSalvarClick", 6);
    // 1: what is being typed reaches its column.
    Paginas->GravarControleAtual();
    // Moves the focus away from the edit, so that anything it does on leaving happens before the
    // values are written.
    BtnSalvar->setFocus();
    // The files first; they keep what was written even when the database
    // refuses what follows.
    Paginas->SalvarImpressao();
    Paginas->SalvarPrograma();
    Paginas->SalvarCertificado();
    gravarImagens();
    // Then the database as one unit: a refusal undoes the restarts and
    // leaves the row in edit.
    vxdb::DataSet &cfg = DM->CFG;
    {
        // The sequence restarts, the NFS-e password and the settings row share this unit. An
        // exception before the commit leaves the block with nothing committed, and the window
        // stays open because the modal result is set only at the end.
        vxdb::UnitOfWork trabalho(DM->DBTrans);
        for (const auto &[gerador, numero] : Paginas->GeradoresAlterados())
            VXDBManager()->ExecuteScript(QStringLiteral("ALTER SEQUENCE ") + gerador +
                                             QStringLiteral(" RESTART WITH ") + QString::number(numero),
                                         false);
        Paginas->SalvarSenhaNFSe();
        // The row is normally still in edit since FormShow; this covers one that has left that
        // state, because the post needs it.
        if (!emEdicaoConfig(cfg))
            cfg.Edit();
        VXDBManager()->PostDataSet(&cfg);
        // Commits but keeps the transaction's context, so that the open data sets remain usable
        // for the steps that follow.
        trabalho.CommitRetaining();
    }
    // The warnings and the headers come after the commit, since they describe and show what is now
    // stored.
    avisosAutoCancelamento();
    atualizarCabecalhos();
    setModalResult(ui::mrOk);
}

void TFrmFerConfig::gravarImagens()
{
    QStringList linhas;
    for (int i = 0; i < LbImagens->count(); ++i)
        linhas << LbImagens->item(i)->text();
    const QString arquivo = ArquivoImagens();
    try {
        // Each path ends with CR LF, the last one too. An empty list writes an empty file, which
        // removes the pictures listed before.
        gravarArquivoConfig(arquivo, rtl::toCp1252(linhas.isEmpty() ? QString()
                                                                    : linhas.join(QStringLiteral("\r\n")) +
                                                                          QStringLiteral("\r\n")));
    } catch (const std::exception &e) {
        // The user is told and the save goes on.
        vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Erro ao gravar arquivo ") + arquivo +
                                                            QStringLiteral("!\n") +
                                                            vxtrataerros::messageOf(e));
    }
}

void TFrmFerConfig::avisosAutoCancelamento()
{
    const vxdb::DataSet &cfg = DM->CFG;
    const vxdb::Field *auto_ = cfg.FindField(QStringLiteral("CFG_PDV_AUTOCANCELACOM"));
    const vxdb::Field *acao = cfg.FindField(QStringLiteral("CFG_PDV_ACAOABRIRCOM"));
    // FindField gives null for a missing column, so a database without these columns gets no
    // warning. Only a stored 0 in CFG_PDV_AUTOCANCELACOM goes on; a null does not count as 0.
    if (!auto_ || !acao || auto_->IsNull() || auto_->AsInteger() != 0 || acao->IsNull())
        return;
    // The numbers 6 and 8 are the options named in the two texts. With 0 and 6 stored the customer
    // warning appears, with 0 and 8 the employee one, and with 0 and 7 none.
    if (acao->AsInteger() == 6)
        MsgAviso(QStringLiteral("Aviso"), kAvisoCliente);
    else if (acao->AsInteger() == 8)
        MsgAviso(QStringLiteral("Aviso"), kAvisoFuncionario);
}

void TFrmFerConfig::atualizarCabecalhos()
{
    vxdb::DataSet &reg = DM->REG;
    // Opening already reads the current data, so only a data set that was open needs the refresh;
    // one without rows has nothing to read again.
    if (!reg.Active())
        reg.Open();
    else if (!reg.IsEmpty())
        reg.Refresh();
    AtualizarCabecalhos(*DM);
}

// ---- cancelling and closing -----------------------------------------------------

void TFrmFerConfig::BtnCancelarClick()
{
    traceFerConfig("BtnCancelarClick", 7);
    // Drops the changes of the settings row. Fees and boleto accounts are posted from their own
    // pages and are not undone here.
    if (DM->CFG.Active() && emEdicaoConfig(DM->CFG))
        DM->CFG.Cancel();
    setModalResult(ui::mrCancel);
}

void TFrmFerConfig::done(int result)
{
    if (!m_fechado) {
        // The flag is set before the call, so a second done, even one raised from within
        // FormClose, does not run the closing steps again.
        m_fechado = true;
        ui::callGuarded(this, [this] { FormClose(); });
    }
    ui::Form::done(result);
}

void TFrmFerConfig::FormClose()
{
    traceFerConfig("FormClose", 8);
    vxdb::DataSet &cfg = DM->CFG;
    // After the wipe the connection is gone and the program restarts.
    if (!cfg.Active())
        return;
    // 1
    if (emEdicaoConfig(cfg))
        cfg.Cancel();
    // 2: the stored pictures, whatever the window did to their files.
    DM->LogoCartao = gravarColunaConfig(cfg, CampoLogo(TLogo::Cartao), ArquivoLogo(TLogo::Cartao));
    DM->LogoDanfe = gravarColunaConfig(cfg, CampoLogo(TLogo::Danfe), ArquivoLogo(TLogo::Danfe));
    DM->LogoDanfse = gravarColunaConfig(cfg, CampoLogo(TLogo::Danfse), ArquivoLogo(TLogo::Danfse));
    // 3: new sales take the configured status at once.
    TVXDataCase &dc = DM->DataCase;
    // The sales form may not be registered in the data case, so its index is checked before the
    // field is looked up.
    if (dc.IndexOfForm(QStringLiteral("VEN")) >= 0)
        if (TFieldMetric *m = dc.FindFieldMetric(QStringLiteral("VEN"), QStringLiteral("VEN_PAGO"))) {
            const vxdb::Field &padrao = cfg.FieldByName(QStringLiteral("CFG_PADRAOVENDA"));
            // Both the default of a new sale and the value used for a null take the configured
            // status, so the two cannot disagree until the next start.
            m->DataDefaultValue = padrao.AsString();
            m->DataIsNullValue = padrao.AsString();
        }
}

// ---- the data wipe --------------------------------------------------------------

void TFrmFerConfig::BtnLimparClick()
{
    traceFerConfig("BtnLimparClick", 9);
    // Nothing is touched before this confirmation; any answer other than OK ends here.
    if (MsgPerguntaAviso(QStringLiteral("Apagar Todos os Dados"),
                         QStringLiteral("Todos os dados do programa serão apagados. Deseja continuar?")) !=
        ui::mrOk)
        return;
    // The engine holds the file while the program is attached to it.
    const QString banco = DM->BaseDados.DatabaseName();
    if (DM->CFG.Active() && emEdicaoConfig(DM->CFG))
        DM->CFG.Cancel();
    // The timer is stopped before the connection closes, so that it does not fire while the
    // database file is being replaced.
    DM->TmConexao.stop();
    DM->BaseDados.Close();
    // The emptied database takes the file's place; the old one stays beside
    // it as "<database>.old". A failure has been shown and left the file as
    // it was; the program starts anew on it either way.
    firebird_cleardatabase(banco, false);
    ReiniciarPrograma();
    // Closing still runs FormClose, which finds the settings data set inactive and returns at
    // once.
    setModalResult(ui::mrCancel);
}

// ---- commands of the tabs ---------------------------------------------------------

void TFrmFerConfig::SpeedButton11Click()
{
    traceFerConfig("SpeedButton11Click", 10);
    auto *edicao = qobject_cast<QLineEdit *>(Paginas->Controle(QStringLiteral("EdtCaminhoDanfeXML")));
    // The dialog starts from the folder already in the edit; an empty answer means that nothing
    // was chosen and keeps the old text.
    const QString pasta = SelectDir(edicao ? edicao->text() : QString());
    if (edicao && !pasta.isEmpty())
        edicao->setText(pasta);
}

void TFrmFerConfig::SpeedButton9Click()
{
    traceFerConfig("SpeedButton9Click", 11);
    // The communication library is a shared object here; the Windows name is
    // still offered for a path kept from another workstation.
    QString arquivo;
    if (!GetOpenDialog(arquivo, {QStringLiteral("DLL de comunicação")}, {QStringLiteral("*.so;*.dll")},
                       QStringLiteral("*.so")))
        return;
    if (auto *edicao = qobject_cast<QLineEdit *>(Paginas->Controle(QStringLiteral("EdtSATDLL"))))
        edicao->setText(arquivo);
}

void TFrmFerConfig::SpeedButton1Click()
{
    traceFerConfig("SpeedButton1Click", 12);
    QVariantMap v{{QStringLiteral("Automatico"), false}};
    // A false result means that the call was not carried out, and the placeholder tells the user
    // so instead of the button seeming dead.
    if (!entrypoints::RunCall(QStringLiteral("TDM.AbrirGaveta"), v))
        entrypoints::ShowPlaceholder(QStringLiteral("CONFIGURAR GAVETA"));
    // Brings the settings window back to the front, since the drawer's window may have been placed
    // over it.
    raise();
    activateWindow();
}

void TFrmFerConfig::SpeedButton10Click()
{
    traceFerConfig("SpeedButton10Click", 13);
    QVariantMap v{{QStringLiteral("Mostrar"), true}};
    if (!entrypoints::RunCall(QStringLiteral("TDM.LerPesoBalanca"), v)) {
        entrypoints::ShowPlaceholder(QStringLiteral("CONFIGURAR BALANÇA"));
        return;
    }
    // A missing "Peso" counts as -1 and shows nothing, while a real weight of 0 is still reported.
    const double peso = v.value(QStringLiteral("Peso"), -1.0).toDouble();
    if (peso >= 0)
        MsgInfo(QStringLiteral("Configuração"), QStringLiteral("Peso lido: ") + rtl::FloatToStr(peso));
}

void TFrmFerConfig::SpeedButton6Click()
{
    traceFerConfig("SpeedButton6Click", 14);
    QVariantMap v;
    // Opens by name through entrypoints, so this window needs no header of the label editor.
    entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxEtiqBalanca"),
                                QStringLiteral("Edição de leitura de etiquetas"), v);
}

void TFrmFerConfig::SpeedButton3Click()
{
    traceFerConfig("SpeedButton3Click", 15);
    QString arquivo;
    // Only the path is added. The list reaches its file when the window is saved, through
    // gravarImagens.
    if (GetOpenDialog(arquivo, kDescricoesImagem, kMascarasImagem, QString()) && !arquivo.isEmpty())
        LbImagens->addItem(arquivo);
}

void TFrmFerConfig::SpeedButton4Click()
{
    traceFerConfig("SpeedButton4Click", 16);
    // selectedItems returns its own list of pointers, so deleting while walking it does not
    // disturb the loop. Deleting a QListWidgetItem also takes it out of the widget; the picture's
    // file stays.
    for (QListWidgetItem *item : LbImagens->selectedItems())
        delete item;
}

void TFrmFerConfig::btConfigTEFClick()
{
    traceFerConfig("btConfigTEFClick", 17);
    auto *tef = qobject_cast<QComboBox *>(Paginas->Controle(QStringLiteral("cbTef")));
    // The provider is the position in the combo on screen, even when it has not been saved;
    // without the combo it is 0.
    QVariantMap v{{QStringLiteral("Provedor"), tef ? tef->currentIndex() : 0}};
    if (!entrypoints::RunCall(QStringLiteral("TEF_Configurar"), v))
        entrypoints::ShowPlaceholder(QStringLiteral("CONFIGURA"));
}
