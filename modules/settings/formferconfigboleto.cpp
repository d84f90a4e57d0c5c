/*
 * Builds the window that edits one boleto configuration, the current record of DM->CFB, spread
 * over four tabs. Small factory lambdas in the constructor create each control, bind it to a
 * column and add it to its tab's form. Showing the window loads the stored header picture, and a
 * new picture goes to the column, to a JPEG file and to the label in one step. Saving first pushes
 * what the controls hold into the record, then checks the description, then posts; cancelling
 * drops the pending changes. No code here puts the record into edit or insert, so the window works
 * on it in the state its opener left.
 */
#include "formferconfigboleto.h"

#include "dm.h"
#include "entrypoints.h"
#include "platform/ui/guardedcall.h"
#include "vx_charcase.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_trataerros.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A picture label that reports double clicks.
class TCfbImagem : public QLabel
{
  public:
    using QLabel::QLabel;
    // May stay unset; the event handler tests it before calling, since calling an empty
    // std::function throws.
    std::function<void()> OnDblClick;

  protected:
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (OnDblClick)
            OnDblClick();
    }
};

// One row of the tables that drive the data-bound edits: column, object name and caption. The
// pointers refer to string literals, so nothing is owned or freed. Column and object name are read
// as Latin-1 and must stay plain ASCII, while the caption is read as UTF-8 because it carries
// accents, as in "Código Beneficiário:".
struct TCfbCampo
{
    const char *campo;
    const char *controle;
    const char *rotulo;
};

// Explanatory paragraph for a tab. Word wrap is needed because these texts run to several
// sentences and would otherwise force the window as wide as the longest one. The parent given owns
// the label.
QLabel *cfbTexto(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Lines shown in the bank list. They pair by position with BancosCodigos, so a bank must be added,
// removed or moved at the same index in both lists; a slip of one row would store the wrong code
// for every bank after it.
QStringList TFrmFerConfigBoleto::BancosLinhas()
{
    return {QStringLiteral("BANCO DO BRASIL (001)"),
            QStringLiteral("BANCO DO NORDESTE (004)"),
            QStringLiteral("BANESTES (021)"),
            QStringLiteral("SANTANDER (033)"),
            QStringLiteral("BANRISUL (041)"),
            QStringLiteral("BRB (070)"),
            QStringLiteral("CECRED (085)"),
            QStringLiteral("CREDISIS (097)"),
            QStringLiteral("CAIXA ECONÔMICA FEDERAL (104) (SIGCB)"),
            QStringLiteral("CAIXA ECONÔMICA FEDERAL (104) (SICOB)"),
            QStringLiteral("BRADESCO (237)"),
            QStringLiteral("BICBANCO (320)"),
            QStringLiteral("ITAÚ (341)"),
            QStringLiteral("MERCANTIL (389)"),
            QStringLiteral("HSBC (399)"),
            QStringLiteral("SAFRA (422)"),
            QStringLiteral("SICREDI (748)"),
            QStringLiteral("SICOOB (756)")};
}

// Values stored in CFB_CONTA_BANCO, one for each line of BancosLinhas and in the same order. Two
// lines carry (104) in their text, so the values must differ to tell them apart: the ninth, SIGCB,
// stores "104" and the tenth, SICOB, stores "105". Code that reads the column therefore has to
// treat "105" as the SICOB variant and not as a printed bank number.
QStringList TFrmFerConfigBoleto::BancosCodigos()
{
    return {QStringLiteral("001"), QStringLiteral("004"), QStringLiteral("021"), QStringLiteral("033"),
            QStringLiteral("041"), QStringLiteral("070"), QStringLiteral("085"), QStringLiteral("097"),
            QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("237"), QStringLiteral("320"),
            QStringLiteral("341"), QStringLiteral("389"), QStringLiteral("399"), QStringLiteral("422"),
            QStringLiteral("748"), QStringLiteral("756")};
}

// The one place that names the header picture's file; FormShow and CarregarCabecalho both write to
// it, so they cannot drift apart.
QString TFrmFerConfigBoleto::ArquivoCabecalho()
{
    return vxinifile::programFileWithExtension(QStringLiteral("_bolcab.jpg"));
}

// Creates and binds every control, so DM must already exist. The record itself is not changed
// here; the stored picture waits for FormShow.
TFrmFerConfigBoleto::TFrmFerConfigBoleto(QWidget *owner)
    : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmFerConfigBoleto"));
    setWindowTitle(QStringLiteral("Configurações de Boleto"));
    // "Salvar F2" and Esc work from whichever field has the cursor.
    setKeyPreview(true);
    // The factory lambdas copy this pointer and hand it to every bound control, so the dataset has
    // to outlive the window.
    vxdb::DataSet *cfb = &DM->CFB;
    auto *layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC, 1);

    // Adds a tab and returns both its page and its form layout: the page serves as parent for the
    // controls, the layout receives their rows. Tabs appear in the order of these calls, and
    // BtnSalvarClick relies on GERAL being index 0.
    auto novaAba = [this](const QString &titulo) {
        auto *w = new QWidget(PC);
        auto *v = new QVBoxLayout(w);
        auto *f = new QFormLayout;
        v->addLayout(f);
        PC->addTab(w, titulo);
        return std::make_pair(w, f);
    };
    // Returns the edit so that a caller can keep the pointer or force upper case; most callers
    // ignore it, and the page owns the control either way. Rows appear in call order.
    auto edit = [cfb](QWidget *pai, QFormLayout *f, const TCfbCampo &c) {
        auto *e = new TDBEdit(pai);
        e->setObjectName(QString::fromLatin1(c.controle));
        e->DataLink()->setDataSource(cfb);
        e->DataLink()->setDataField(QString::fromLatin1(c.campo));
        f->addRow(QString::fromUtf8(c.rotulo), e);
        return e;
    };
    // Shows linhas and stores valores, matched by index, so both lists need the same length and
    // order. In the print layout list, for example, choosing "CARNÊ" (index 2) stores "RADUC". The
    // column name is what links to the data; nome is only the object name.
    auto combo = [cfb](QWidget *pai, QFormLayout *f, const char *campo, const char *nome, const char *rotulo,
                       const QStringList &linhas, const QStringList &valores) {
        auto *c = new TVXComboRadioBox(pai);
        c->setObjectName(QString::fromLatin1(nome));
        c->addItems(linhas);
        c->setValues(valores);
        c->setDropDownList(true);
        c->DataLink()->setDataSource(cfb);
        c->DataLink()->setDataField(QString::fromLatin1(campo));
        f->addRow(QString::fromUtf8(rotulo), c);
        return c;
    };
    // The caller names the stored text for each state, because the columns do not share one
    // convention: "1" means ticked for one box and unticked for another. Check both arguments at
    // the call before reading such a column elsewhere.
    auto check = [cfb](QWidget *pai, QFormLayout *f, const char *campo, const char *nome, const char *rotulo,
                       const char *marcado, const char *desmarcado) {
        auto *c = new TDBCheckBox(pai);
        c->setObjectName(QString::fromLatin1(nome));
        c->setText(QString::fromUtf8(rotulo));
        c->setValueChecked(QString::fromLatin1(marcado));
        c->setValueUnchecked(QString::fromLatin1(desmarcado));
        c->DataLink()->setDataSource(cfb);
        c->DataLink()->setDataField(QString::fromLatin1(campo));
        f->addRow(c);
        return c;
    };

    // GERAL
    {
        auto [w, f] = novaAba(QStringLiteral("GERAL"));
        // Kept in a member because BtnSalvarClick moves the cursor here when the description is
        // blank.
        DBEdit52 = edit(w, f, {"CFB_DESCRICAO", "DBEdit52", "Descrição (para identificação no sistema):"});
        SetEditCharCase(DBEdit52, ecUpperCase);
        edit(w, f, {"CFB_FORMATONOMEREMESSA", "DBEdit53", "Nome do Arquivo de Remessa:"});
        combo(w, f, "CFB_COMPONENTEBOL", "VXComboRadioBox8", "Layout de impressão:",
              {QStringLiteral("PADRÃO"), QStringLiteral("ENTREGA"), QStringLiteral("CARNÊ")},
              {QStringLiteral("RADU"), QStringLiteral("RADUE"), QStringLiteral("RADUC")});
        combo(w, f, "CFB_OPT_LAYOUT", "DBComboBox3", "Layout para o arquivo de remessa:",
              {QStringLiteral("CNAB240"), QStringLiteral("CNAB400")},
              {QStringLiteral("CNAB240"), QStringLiteral("CNAB400")});
        // The settlement's entries are booked under this account, matched by name.
        SetEditCharCase(edit(w, f, {"CFB_OPT_PLANO", "DBEdit55", "Plano de conta p/ crédito no caixa:"}),
                        ecUpperCase);
        // Ticked stores "0" and unticked stores "1", the reverse of the usual reading.
        check(w, f, "CFB_OPT_RAZAOPAG", "DBCheckBox16", "Usar razão social do cliente e ao invés do nome fantasia",
              "0", "1");
        auto *g = new QGroupBox(
            QStringLiteral("Cabeçalho do boleto (de um duplo clique na imagem para apagar caso precise)"), w);
        auto *gh = new QHBoxLayout(g);
        // The local variable keeps the derived type, which is where OnDblClick is declared.
        auto *img = new TCfbImagem(g);
        img->setObjectName(QStringLiteral("BOLCAB"));
        img->setMinimumSize(300, 60);
        img->setFrameShape(QFrame::Box);
        // The call arrives straight from a Qt mouse event, and Qt does not support exceptions
        // leaving an event handler, hence the guarded call around the column access.
        img->OnDblClick = [this] { ui::callGuarded(this, [this] { BOLCABDblClick(); }); };
        BOLCAB = img;
        gh->addWidget(img, 1);
        TVXButton *abrir =
            VXBotaoTema(g, nullptr, QStringLiteral("SpeedButton7"), QStringLiteral("ABRIR IMAGEM"), 130);
        abrir->OnClick = [this] { SpeedButton7Click(); };
        gh->addWidget(abrir);
        f->addRow(g);
        TVXButton *bancos =
            VXBotaoTema(w, nullptr, QStringLiteral("VXButton6"), QStringLiteral("BANCOS"), 100);
        bancos->OnClick = [this] { VXButton6Click(); };
        f->addRow(bancos);
        f->addRow(cfbTexto(
            QStringLiteral(
                "Observação: no campo \"nome do arquivo de remessa\" use D para representar DIA, M para MÊS, Y para "
                "ANO e N para o número do arquivo de remessa. Exemplo: se o nome for \"DDMMYYYYNNNNN.rem\" o arquivo "
                "for emitido em 10/05/2015 e for o número 231 o nome ficaria 1005201500231.rem. Caso precise colocar "
                "um texto fixo, coloque-o entre aspas para que a formatação de data não o afete. Se deixar o campo em "
                "branco o sistema não tenta criar um nome automático ao salvar. Os componentes são mecanismos "
                "internos do sistema para emissão do boleto, existem 2 por questão de retro compatibilidade, mas de "
                "preferência ao RADU, pois o GBBOLETO não suporta muitas das configurações disponíveis nas próximas "
                "abas."),
            w));
    }
    // BENEFICIÁRIO
    {
        auto [w, f] = novaAba(QStringLiteral("BENEFICIÁRIO"));
        const TCfbCampo campos[] = {
            {"CFB_CEDENTE_NOME", "DBEdit1", "Nome do Beneficiário:"},
            {"CFB_CEDENTE_CPFCNPJ", "DBEdit2", "CPF ou CNPJ do Beneficiário:"},
            {"CFB_CEDENTE_ENDRUA", "DBEdit3", "Endereço:"},
            {"CFB_CEDENTE_ENDNUMERO", "DBEdit4", "Número:"},
            {"CFB_CEDENTE_ENDCOMPL", "DBEdit5", "Complemento:"},
            {"CFB_CEDENTE_ENDBAIRRO", "DBEdit6", "Bairro:"},
            {"CFB_CEDENTE_ENDCIDADE", "DBEdit7", "Cidade:"},
            {"CFB_CEDENTE_ENDUF", "DBEdit8", "UF:"},
            {"CFB_CEDENTE_ENDCEP", "DBEdit9", "CEP:"},
            {"CFB_CEDENTE_TELEFONE", "DBEdit10", "Telefone:"},
        };
        for (const TCfbCampo &c : campos)
            edit(w, f, c);
        f->addRow(cfbTexto(QStringLiteral("Observações: ao adicionar uma configuração os dados do beneficiário são "
                                          "capturados do registro do sistema, caso preenchido. Entretanto, é possível "
                                          "alterar livremente os dados do beneficiário caso precise, por exemplo, "
                                          "imprimir boletos para uma conta vinculada a outra pessoa ou empresa."),
                           w));
    }
    // DADOS DA CONTA
    {
        auto [w, f] = novaAba(QStringLiteral("DADOS DA CONTA"));
        // The codes are stored, not the lines, so captions can be reworded without touching saved
        // records.
        CbBanco = combo(w, f, "CFB_CONTA_BANCO", "CbBanco", "Banco:", BancosLinhas(), BancosCodigos());
        const TCfbCampo campos[] = {
            {"CFB_CONTA_CODIGO", "DBEdit12", "Código Beneficiário:"},
            {"CFB_CONTA_CODIGODV", "DBEdit13", "DV Código Beneficiário:"},
            {"CFB_CONTA_CODTRANSMISSAO", "DBEdit14", "Código Transmissão:"},
            {"CFB_CONTA_AGENCIA", "DBEdit15", "Agência:"},
            {"CFB_CONTA_AGENCIADV", "DBEdit16", "Dígito Verificador Agência:"},
            {"CFB_CONTA_CONTA", "DBEdit17", "Número da Conta:"},
            {"CFB_CONTA_CONTADV", "DBEdit18", "Dígito Verificador Conta:"},
            {"CFB_CONTA_MODALIDADE", "DBEdit19", "Modalidade:"},
            {"CFB_CONTA_CONVENIO", "DBEdit20", "Número Convênio:"},
        };
        for (const TCfbCampo &c : campos)
            edit(w, f, c);
        // This list and the two after it store the zero-based position of the line as text, so a
        // new line belongs at the end: inserting "X" before "ESCRITURAL" would change what an
        // already stored "1" means.
        combo(w, f, "CFB_CONTA_TIPODOC", "VXComboRadioBox1", "Tipo Documento:",
              {QStringLiteral("TRADICIONAL"), QStringLiteral("ESCRITURAL")}, {QStringLiteral("0"), QStringLiteral("1")});
        combo(w, f, "CFB_CONTA_TIPOCARTEIRA", "VXComboRadioBox2", "Tipo Carteira:",
              {QStringLiteral("SIMPLES"), QStringLiteral("REGISTRADA")}, {QStringLiteral("0"), QStringLiteral("1")});
        combo(w, f, "CFB_CONTA_CARACTITULO", "VXComboRadioBox4", "Característica Título:",
              {QStringLiteral("SIMPLES"), QStringLiteral("VINCULADA"), QStringLiteral("CAUCIONADA"),
               QStringLiteral("DESCONTADA"), QStringLiteral("VENDOR")},
              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        edit(w, f, {"CFB_TITULO_CARTEIRA", "DBEdit32", "Carteira:"});
        check(w, f, "CFG_CONTA_BANCOEMITE", "DBCheckBox2", "O banco emite e envia o boleto ao cliente", "1", "2");
        f->addRow(cfbTexto(QStringLiteral("Algumas informações podem não existir dependendo do banco, deixe em branco "
                                          "nestes casos. Nos campos com opção de seleção (lista) deixe selecionada a "
                                          "primeira opção caso não saiba qual valor preencher."),
                           w));
    }
    // CONFIGURAÇÕES DO TÍTULO/BOLETO
    {
        auto [w, f] = novaAba(QStringLiteral("CONFIGURAÇÕES DO TÍTULO/BOLETO"));
        const TCfbCampo campos1[] = {
            {"CFB_TITULO_LOCALPAG", "DBEdit25", "Local de Pagamento:"},
            {"CFB_TITULO_VENCTOMIN", "DBEdit26", "Vencimento Mínimo (em dias):"},
            {"CFB_TITULO_ULTIMODOC", "DBEdit27", "Último Documento/Boleto:"},
            {"CFB_TITULO_ULTIMAREM", "DBEdit11", "Nº Último Arquivo Remessa:"},
            {"CFB_TITULO_ESPECIEDOC", "DBEdit28", "Espécie Documento:"},
            {"CFB_TITULO_ESPECIEMOD", "DBEdit29", "Espécie Moeda:"},
        };
        for (const TCfbCampo &c : campos1)
            edit(w, f, c);
        // "SIM" is stored as "0" and "NÃO" as "1"; the value is the position in the list, not a
        // yes/no flag.
        combo(w, f, "CFB_TITULO_ACEITE", "VXComboRadioBox7", "Aceite:", {QStringLiteral("SIM"), QStringLiteral("NÃO")},
              {QStringLiteral("0"), QStringLiteral("1")});
        edit(w, f, {"CFB_TITULO_DATAPROCESSAMENTO", "DBEdit31", "+ Dias Data Processamento:"});
        // Built by hand because the edit factory makes single-line controls only. gravarControles
        // has a separate loop for memos, so this one is still written on save.
        auto *memo = new TDBMemo(w);
        memo->setObjectName(QStringLiteral("DBMemo1"));
        memo->DataLink()->setDataSource(cfb);
        memo->DataLink()->setDataField(QStringLiteral("CFB_TITULO_MENSAGEM"));
        memo->setFixedHeight(60);
        f->addRow(QStringLiteral("Instruções de Pagamento:"), memo);
        const TCfbCampo campos2[] = {
            {"CFB_TITULO_INSTRUCAO1", "DBEdit34", "Instrução Codificada 1:"},
            {"CFB_TITULO_INSTRUCAO2", "DBEdit35", "Instrução Codificada 2:"},
            {"CFB_TITULO_INSTRUCAO3", "DBEdit36", "Instrução Codificada 3:"},
            {"CFB_TITULO_DATADESCONTO", "DBEdit40", "Desconto (em dias):"},
            {"CFB_TITULO_VALORDESCONTO", "DBEdit41", "Desconto (%):"},
            {"CFB_TITULO_DATAJUROS", "DBEdit42", "Prazo Juros/Multa (em dias):"},
            {"CFB_TITULO_VALORJUROS", "DBEdit43", "Juros (%):"},
            {"CFB_TITULO_VALORMULTA", "DBEdit44", "Multa (%):"},
        };
        for (const TCfbCampo &c : campos2)
            edit(w, f, c);
        // The column speaks of converting interest to money while the caption speaks of keeping it
        // as a percentage, so the values are crossed: ticked stores "0" (no conversion) and
        // unticked stores "1" (convert to reais).
        check(w, f, "CFB_TITULO_CONVERTEJUROSMOEDA", "DBCheckBox1",
              "Aplicar juros em percentual. Desmarque este campo se deseja que os juros sejam convertidos para reais "
              "no arquivo de remessa",
              "0", "1");
        edit(w, f, {"CFB_TITULO_DATAPROTESTO", "DBEdit45", "Protesto (em dias):"});
        combo(w, f, "CFB_TITULO_TIPODIASPROTESTO", "VXComboRadioBox6", "Dias Protesto:",
              {QStringLiteral("CORRIDOS"), QStringLiteral("ÚTEIS")}, {QStringLiteral("0"), QStringLiteral("1")});
        edit(w, f, {"CFB_TITULO_DATABAIXA", "DBEdit47", "Baixa/Devolução (em dias):"});
        f->addRow(cfbTexto(
            QStringLiteral(
                "Com exceção da data de processamento e do vencimento mínimo, os campos que indicam número de DIAS "
                "instruem o arquivo de remessa a conter certas informações. Por exemplo, caso preencha o campo "
                "PROTESTO (EM DIAS) irá instruir o banco a protestar o boleto quando passarem o número de dias "
                "indicado do vencimento. Tome cuidado no uso destas informações. Desconto e abatimento reduzem o "
                "valor do boleto, mas note que vale para todos os boletos. O desconto depende do vencumento do boleto "
                "(após o vencimento ele é cancelado), já o abatimento não depende do vencimento. Caso o banco só "
                "trabalhe com juros ao dia em Reais, desmarque o campo APLICAR JUROS EM PERCENTUAL acima. Neste caso "
                "também pode usar nas INSTRUÇÕES DE PAGAMENTO os textos [JUROSVALOR] e [MULTAVALOR] para que o valor "
                "dos juros ao dia e da multa sejam calculados e apareçam em reais no texto."),
            w));
    }

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnSalvar = VXBotaoTema(this, nullptr, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"));
    BtnCancelar = VXBotaoTema(this, nullptr, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    // The buttons and the F2 and Esc keys end in the same two methods, so a change to saving or
    // cancelling has to be made only there.
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    botoes->addWidget(BtnSalvar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    PC->setCurrentIndex(0);
    resize(760, 720);
}

// The base class handles the event first, then the picture is loaded. This runs at each show, not
// once per window, so FormShow must bear being repeated.
void TFrmFerConfigBoleto::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

// Copies the stored header picture from the column to the file and to the label. The column is the
// source: whatever the file held before is overwritten.
void TFrmFerConfigBoleto::FormShow()
{
    const vxdb::Field &banner = DM->CFB.FieldByName(QStringLiteral("CFB_BANNER"));
    // With no stored picture the method ends here, leaving both the file and the label as they
    // are.
    if (banner.IsNull())
        return;
    const QByteArray dados = banner.AsBytes();
    QFile f(ArquivoCabecalho());
    if (f.open(QIODevice::WriteOnly))
        f.write(dados);
    // The bytes are decoded as JPEG, the format CarregarCabecalho encodes before filling the
    // column. Anything else written to CFB_BANNER would have to keep to that format to be shown
    // here.
    QPixmap p;
    p.loadFromData(dados, "JPEG");
    BOLCAB->setPixmap(p);
}

// Reads a picture, flattens it onto white, encodes it as JPEG and gives the same bytes to the file
// and to the column. The file is written at once, whereas the column only reaches the database
// when the record is posted.
void TFrmFerConfigBoleto::CarregarCabecalho(const QString &arquivo)
{
    const QString ext = QFileInfo(arquivo).suffix().toUpper();
    // The suffix is upper-cased first, so "logo.jpg" and "logo.JPG" are both opened as JPEG. With
    // any other extension, such as "logo.bmp", the null format leaves Qt to work out the type.
    const bool ehJpeg = ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
    QImage lida(arquivo, ehJpeg ? "JPEG" : nullptr);
    // Raised before anything is written, so an unreadable picture leaves the file, the column and
    // the label unchanged.
    if (lida.isNull())
        throw std::runtime_error(("Não foi possível ler a imagem " + arquivo).toStdString());
    // JPEG has no transparency, so the picture is painted over an opaque canvas of the same size.
    // The fill is required: a new QImage has undefined pixels, and they would show through
    // wherever the source is transparent.
    QImage bitmap(lida.size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
        // The inner block ends the painter before the bitmap is encoded, so all drawing is
        // finished by then.
        QPainter p(&bitmap);
        p.drawImage(0, 0, lida);
    }
    // Encoding into memory yields one byte array for both destinations, so the file and the column
    // hold the same JPEG.
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    bitmap.save(&b, "JPEG");
    QFile f(ArquivoCabecalho());
    if (f.open(QIODevice::WriteOnly))
        f.write(dados);
    // Set even if the file could not be opened, so the record does not depend on the disk write.
    DM->CFB.FieldByName(QStringLiteral("CFB_BANNER")).setAsBytes(dados);
    BOLCAB->setPixmap(QPixmap::fromImage(bitmap));
}

void TFrmFerConfigBoleto::SpeedButton7Click()
{
    QString arquivo;
    // Descriptions and masks pair by position, four of each. Each mask lists lower and upper case
    // because some file systems tell them apart.
    const QStringList descricoes{QStringLiteral("All"), QStringLiteral("JPEG Image File"),
                                 QStringLiteral("JPEG Image File"), QStringLiteral("Bitmaps")};
    const QStringList mascaras{QStringLiteral("*.jpg;*.jpeg;*.bmp;*.JPG;*.JPEG;*.BMP"), QStringLiteral("*.jpg;*.JPG"),
                               QStringLiteral("*.jpeg;*.JPEG"), QStringLiteral("*.bmp;*.BMP")};
    // A cancelled dialog or an empty name leaves the current picture in place.
    if (!GetOpenDialog(arquivo, descricoes, mascaras, QString()) || arquivo.isEmpty())
        return;
    CarregarCabecalho(arquivo);
}

// Removes the picture from the screen and sets its column to null, the state FormShow tests for.
// The removal is pending like any other change: it becomes permanent with the post and is dropped
// by cancelling.
void TFrmFerConfigBoleto::BOLCABDblClick()
{
    BOLCAB->clear();
    DM->CFB.FieldByName(QStringLiteral("CFB_BANNER")).Clear();
}

// Asks another module, through the entry point's name, which banks the chosen print component
// supports. The same map carries the question and the answer: "Componente" goes in, and
// "Resultado" is read from it after the call. The map must therefore stay a modifiable variable.
void TFrmFerConfigBoleto::VXButton6Click()
{
    QVariantMap v{{QStringLiteral("Componente"), DM->CFB.FieldByName(QStringLiteral("CFB_COMPONENTEBOL")).AsString()}};
    entrypoints::RunCall(QStringLiteral("BancosSuportados"), v);
    MsgInfo(QStringLiteral("Componente usado para impressão"), v.value(QStringLiteral("Resultado")).toString());
}

// Moves what is on screen into the record. Saving needs it because F2 can arrive while a field
// still has the cursor and its text has not been written. The search covers all descendants, so
// controls on hidden tabs are included, and new edits, memos or lists need no registration here.
void TFrmFerConfigBoleto::gravarControles()
{
    for (auto *e : findChildren<TDBEdit *>())
        e->UpdateRecord();
    for (auto *m : findChildren<TDBMemo *>())
        m->UpdateRecord();
    for (auto *c : findChildren<TVXComboRadioBox *>())
        if (auto escolha = c->Choice())
            c->DataLink()->setValue(*escolha);
}

// Writes the controls, validates and posts, in that order. The window closes with mrOk only after
// the post returns; if posting raises, the result is not set and the user can correct the data.
void TFrmFerConfigBoleto::BtnSalvarClick()
{
    // Taking the cursor out of the current field lets it run its own exit handling before the
    // controls are collected.
    BtnSalvar->setFocus();
    gravarControles();
    // Read from the record, so it must follow gravarControles or it would judge the old text.
    // Spaces alone count as blank: "   " is trimmed to an empty string and refused.
    if (DM->CFB.FieldByName(QStringLiteral("CFB_DESCRICAO")).AsString().trimmed().isEmpty()) {
        // The tab has to be brought forward first, since a control on a hidden page cannot take
        // the cursor.
        PC->setCurrentIndex(0);
        DBEdit52->setFocus();
        vxtrataerros::showError(QStringLiteral("Erro"),
                                QStringLiteral("Preencha uma descrição para identificar o boleto no sistema!"));
        // Leaves without posting or closing, so everything typed so far remains for another
        // attempt.
        return;
    }
    VXDBManager()->PostDataSet(&DM->CFB);
    setModalResult(ui::mrOk);
}

void TFrmFerConfigBoleto::BtnCancelarClick()
{
    // In Browse there is nothing pending to undo; in any other state the cancel discards the
    // changes made to the record, including a picture set or cleared here.
    if (DM->CFB.State() != vxdb::DataSetState::Browse)
        DM->CFB.Cancel();
    setModalResult(ui::mrCancel);
}

// Receives keys before the focused control thanks to the key preview set in the constructor.
void TFrmFerConfigBoleto::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    if (key == Qt::Key_Escape) {
        // Zeroing the key marks it as handled, so neither the focused control nor the base form
        // acts on it a second time. The F2 branch does the same.
        key = 0;
        ui::callGuarded(this, [this] { BtnCancelarClick(); });
    } else if (key == Qt::Key_F2) {
        key = 0;
        // A post can raise, and this runs inside a Qt key event, so the error must be caught here
        // and not pass through the event loop.
        ui::callGuarded(this, [this] { BtnSalvarClick(); });
    }
}
