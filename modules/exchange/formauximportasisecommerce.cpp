#include "formauximportasisecommerce.h"

#include "counter_comum.h"
#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_inifile.h"
#include "vx_linha_botoes.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kTraceSISeCommerce = "FRMSISECOMMERCE";
const QString kSecaoSISeCommerce = QStringLiteral("SISECOMMERCE");
const QString kDinheiroSIS = QStringLiteral("1 - DINHEIRO");
const QString kCartaoSIS = QStringLiteral("2 - CARTÃO");

QString statusSIS(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("REQUER CADASTRO CLIENTE");
    case 2:
        return QStringLiteral("PRODUTO NÃO ENCONTRADO");
    default:
        return QStringLiteral("LIBERADA");
    }
}

vxdb::Field &ecCampo(vxdb::DataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

vxdb::MemDataSet &ecVen()
{
    return DMTemp->EC_VEN;
}

vxdb::MemDataSet &ecCli()
{
    return DMTemp->EC_CLI;
}

vxdb::MemDataSet &ecVei()
{
    return DMTemp->EC_VEI;
}

bool editando(const vxdb::DataSet &ds)
{
    return ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert;
}

void abrirVazio(vxdb::MemDataSet &ds)
{
    if (!ds.Active())
        ds.CreateDataSet();
    if (editando(ds))
        ds.Cancel();
    ds.EmptyDataSet();
}

// The order files' lines, Windows-1252.
QStringList linhasSIS(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = rtl::fromCp1252(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto.split(QLatin1Char('\n'));
}

QString textoAjudaSIS()
{
    return QStringLiteral(
        "No topo da tela indique o código de barras de um produto que sirva para a inclusão do FRETE na "
        "venda. Caso não defina a venda será importada sem frete, apenas com o valor dos produtos vendidos. "
        "As vendas com status LIBERADO indicam que o cliente já está cadastrado no sistema. As vendas com "
        "status \"REQUER CADASTRO CLIENTE\" indicam que o cliente ainda não está cadastrado. Durante a "
        "importação ele será cadastrado automaticamente. Já as vendas com status \"PRODUTO NÃO ENCONTRADO\" "
        "indicam que um ou mais produtos de uma ou mais vendas não estão cadastrados no sistema ou estão com "
        "um código de barras diferente do código do e-commerce. Neste caso é necessário corrigir o cadastro "
        "de produtos antes de fazer a importação.");
}

enum ColunaSIS { colData, colCliente, colStatus, colTotal, colForma, colCartao };

} // namespace

TFrmAuxImportaSISeCommerce::TFrmAuxImportaSISeCommerce(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec("TFrmAuxImportaSISeCommerce.FormCreate", kTraceSISeCommerce, 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAuxImportaSISeCommerce"),
                                  QStringLiteral("Importação de vendas do SIS eCommerce da SoluçõesNET"), 0,
                                  0, {.espacamento = 6});
    setWindowTitle(QStringLiteral("Importação de vendas do SIS eCommerce"));

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 0, 10, 0);
    layout->addLayout(corpo, 1);
    CkDataHoje = new QCheckBox(QStringLiteral("Importar com data de hoje"), this);
    CkDataHoje->setObjectName(QStringLiteral("CkDataHoje"));
    corpo->addWidget(CkDataHoje);

    auto *meio = new QHBoxLayout;
    Grid = new QTableWidget(0, 6, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("DATA"), QStringLiteral("CLIENTE"),
                                     QStringLiteral("STATUS"), QStringLiteral("TOTAL"),
                                     QStringLiteral("FORMA"), QStringLiteral("CARTÃO")});
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const auto &[coluna, largura] : {std::pair{colData, 90},
                                          {colCliente, 260},
                                          {colStatus, 200},
                                          {colTotal, 90},
                                          {colForma, 130},
                                          {colCartao, 160}})
        Grid->setColumnWidth(coluna, largura);
    Grid->setMinimumSize(760, 300);
    meio->addWidget(Grid, 1);

    PnDetalhes = new QFrame(this);
    PnDetalhes->setObjectName(QStringLiteral("PnDetalhes"));
    auto *detalhes = new QVBoxLayout(PnDetalhes);
    detalhes->setContentsMargins(0, 0, 0, 0);
    MemoDetalhes = new QPlainTextEdit(PnDetalhes);
    MemoDetalhes->setObjectName(QStringLiteral("MemoDetalhes"));
    MemoDetalhes->setReadOnly(true);
    MemoDetalhes->setFont(QFont(QStringLiteral("Courier New"), 9));
    MemoDetalhes->setMinimumWidth(360);
    detalhes->addWidget(MemoDetalhes);
    PnDetalhes->hide();
    meio->addWidget(PnDetalhes);
    corpo->addLayout(meio, 1);

    LblAjuda = new QLabel(textoAjudaSIS(), this);
    LblAjuda->setObjectName(QStringLiteral("LblAjuda"));
    LblAjuda->setWordWrap(true);
    corpo->addWidget(LblAjuda);

    BtnAnalisar = VXBotaoTema(this, Tema, QStringLiteral("BtnAnalisar"), QStringLiteral("ANALISAR F2"));
    BtnAnalisar->OnClick = [this] { BtnAnalisarClick(); };
    BtnConfirmar = VXBotaoTema(this, Tema, QStringLiteral("BtnConfirmar"), QStringLiteral("CONFIRMAR F3"));
    BtnConfirmar->OnClick = [this] { BtnConfirmarClick(); };
    BtnDetalhes = VXBotaoTema(this, Tema, QStringLiteral("BtnDetalhes"), QStringLiteral("DETALHES F4"));
    BtnDetalhes->OnClick = [this] { BtnDetalhesClick(); };
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("FECHAR ESC"));
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
    VXLinhaBotoes(layout, {10, 0, 10, 0}, {BtnAnalisar, BtnConfirmar, BtnDetalhes}, {BtnFechar});

    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { MontaDetalhes(); });

    // The card names and the date choice.
    if (DM) {
        DM->DataCase.OpenDataSetSQL(QStringLiteral("CAR"), QStringLiteral("ORDER BY CAR_NOME"), 0);
        if (vxdb::DataSet *car = DM->DataCase.GetFormMetric(QStringLiteral("CAR"))->DataSource)
            for (car->First(); !car->Eof(); car->Next())
                Cartoes << car->FieldByName(QStringLiteral("CAR_NOME")).AsString();
    }
    CkDataHoje->setChecked(LoadConfig(kSecaoSISeCommerce, QStringLiteral("DATA_HOJE"), false).toBool());
    for (vxdb::MemDataSet *ds : {&ecVen(), &ecCli(), &ecVei()})
        abrirVazio(*ds);
}

TFrmAuxImportaSISeCommerce::~TFrmAuxImportaSISeCommerce()
{
    FormClose();
}

void TFrmAuxImportaSISeCommerce::FormClose()
{
    if (m_fechado)
        return;
    m_fechado = true;
    SaveConfig(kSecaoSISeCommerce, QStringLiteral("DATA_HOJE"), CkDataHoje->isChecked());
}

void TFrmAuxImportaSISeCommerce::closeEvent(QCloseEvent *event)
{
    FormClose();
    ui::Form::closeEvent(event);
}

void TFrmAuxImportaSISeCommerce::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar},
                       {Qt::Key_F2, BtnAnalisar},
                       {Qt::Key_F3, BtnConfirmar},
                       {Qt::Key_F4, BtnDetalhes}});
}

void TFrmAuxImportaSISeCommerce::BtnFecharClick()
{
    close();
}

void TFrmAuxImportaSISeCommerce::BtnDetalhesClick()
{
    PnDetalhes->setVisible(!PnDetalhes->isVisible());
    if (PnDetalhes->isVisible())
        MontaDetalhes();
}

// ---- text helpers ----

QString TFrmAuxImportaSISeCommerce::ExtractValue(const QString &Linha)
{
    const qsizetype p = Linha.indexOf(QLatin1Char(':'));
    return p < 0 ? QString() : Linha.mid(p + 1);
}

QString TFrmAuxImportaSISeCommerce::ExtractColumn(const QString &Linha, int Coluna)
{
    const QStringList partes = Linha.split(QLatin1Char('|'));
    // The text after the last "|" is a column without its end: empty.
    return Coluna >= 1 && Coluna < partes.size() ? partes.at(Coluna - 1) : QString();
}

QString TFrmAuxImportaSISeCommerce::AmericanoToBrasileiro(const QString &Valor)
{
    // The first "," and the first "." only: 1,234.56 is 1234,56.
    QString v = Valor;
    if (const qsizetype virgula = v.indexOf(QLatin1Char(',')); virgula >= 0)
        v.remove(virgula, 1);
    if (const qsizetype ponto = v.indexOf(QLatin1Char('.')); ponto >= 0)
        v[ponto] = QLatin1Char(',');
    return v;
}

QString TFrmAuxImportaSISeCommerce::FormataTelefone(const QString &Valor)
{
    QString v = Valor;
    if (!v.startsWith(QLatin1Char('(')))
        v.prepend(QLatin1Char('('));
    if (v.size() > 3 && v.at(3) != QLatin1Char(')'))
        v.insert(3, QLatin1Char(')'));
    if (v.size() > 8 && v.at(8) != QLatin1Char('-'))
        v.insert(8, QLatin1Char('-'));
    return v;
}

QString TFrmAuxImportaSISeCommerce::FormataCEP(const QString &Valor)
{
    QString v = Valor;
    if (v.isEmpty() || v.size() >= 10)
        return v;
    // A separator already in its place is not added again ("13010-000").
    if (v.size() < 2 || v.at(2) != QLatin1Char('.'))
        v.insert(std::min<qsizetype>(2, v.size()), QLatin1Char('.'));
    if (v.size() < 6 || v.at(6) != QLatin1Char('-'))
        v.insert(std::min<qsizetype>(6, v.size()), QLatin1Char('-'));
    return v;
}

void TFrmAuxImportaSISeCommerce::SeparaNumero(const QString &Endereco, QString &Rua, QString &Numero)
{
    const qsizetype p = Endereco.indexOf(QLatin1Char(','));
    if (p < 0) {
        Rua = Endereco;
        Numero.clear();
        return;
    }
    Numero = Endereco.mid(p + 1).trimmed().left(5);
    Rua = Endereco.left(p);
}

void TFrmAuxImportaSISeCommerce::CoresStatus(const QString &Status, QColor &Fonte, QColor &Fundo)
{
    if (Status == statusSIS(0)) {
        Fonte = QColor(61, 121, 0);
        Fundo = QColor(216, 255, 176);
    } else if (Status == statusSIS(1)) {
        Fonte = QColor(179, 89, 0);
        Fundo = QColor(255, 222, 206);
    } else if (Status == statusSIS(2)) {
        Fonte = QColor(113, 0, 0);
        Fundo = QColor(255, 217, 217);
    }
}

bool TFrmAuxImportaSISeCommerce::AssimilaValor(vxdb::Field &Field, const QString &Texto)
{
    QString t = Field.FieldName() == QLatin1String("CLI_EMAIL") ? rtl::AnsiUpperCase(Texto) : Texto;
    if (Field.IsText() && Field.Size() > 0)
        t = t.left(Field.Size());
    try {
        Field.setAsString(t);
        return true;
    } catch (const std::exception &) {
        Field.Clear();
        return false;
    }
}

// An amount of the order: read as the file writes it; one still unreadable
// names its order among those that block the confirmation.
void TFrmAuxImportaSISeCommerce::valor(vxdb::Field &field, const QString &texto)
{
    if (AssimilaValor(field, AmericanoToBrasileiro(texto)) || texto.trimmed().isEmpty())
        return;
    const QString pedido =
        ecVen().Active() && editando(ecVen()) ? ecCampo(ecVen(), "VEN_CODIGO").AsString() : QString();
    if (!m_ilegiveis.contains(pedido))
        m_ilegiveis << pedido;
}

// ---- lookups ----

bool TFrmAuxImportaSISeCommerce::LocateProduto(const QString &CodBarras)
{
    TVXDataCase &casos = DM->DataCase;
    casos.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODBARRAS = :CODBARRAS"), 0,
                         {{QStringLiteral("CODBARRAS"), CodBarras}});
    vxdb::DataSet *ds = casos.GetFormMetric(QStringLiteral("PRO"))->DataSource;
    return ds && !ds->IsEmpty();
}

bool TFrmAuxImportaSISeCommerce::LocateCliente(const QString &CPF)
{
    TVXDataCase &casos = DM->DataCase;
    casos.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CPF = :CPF"), 0,
                         {{QStringLiteral("CPF"), CPF}});
    vxdb::DataSet *ds = casos.GetFormMetric(QStringLiteral("CON"))->DataSource;
    return ds && !ds->IsEmpty();
}

// ---- analysis ----

void TFrmAuxImportaSISeCommerce::BtnAnalisarClick()
{
    TraceExec("TFrmAuxImportaSISeCommerce.BtnAnalisarClick", kTraceSISeCommerce, 2);
    QFileDialog dialogo(this);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFiles);
    dialogo.setNameFilter(QStringLiteral("Arquivos de Texto (*.txt)"));
    if (ui::execModal(dialogo) != QDialog::Accepted)
        return;
    const QStringList arquivos = dialogo.selectedFiles();
    for (vxdb::MemDataSet *ds : {&ecVen(), &ecCli(), &ecVei()})
        abrirVazio(*ds);
    MaiorStatus = 0;
    m_ilegiveis.clear();
    try {
        for (const QString &arquivo : arquivos)
            ScanFile(arquivo);
    } catch (...) {
        for (vxdb::MemDataSet *ds : {&ecVen(), &ecCli(), &ecVei()})
            if (editando(*ds))
                ds->Cancel();
        atualizarGrade();
        throw;
    }
    atualizarGrade();
}

void TFrmAuxImportaSISeCommerce::fecharCliente()
{
    if (editando(ecCli()))
        ecCli().Post();
}

void TFrmAuxImportaSISeCommerce::FinalizaVenda()
{
    fecharCliente();
    vxdb::MemDataSet &ven = ecVen();
    if (!editando(ven))
        return;
    ecCampo(ven, "VEN_STATUS").setAsString(statusSIS(m_status));
    MaiorStatus = std::max(MaiorStatus, m_status);
    m_status = 0;
    ven.Post();
}

void TFrmAuxImportaSISeCommerce::ScanFile(const QString &FileName)
{
    TraceExec("TFrmAuxImportaSISeCommerce.ScanFile", kTraceSISeCommerce, 3);
    vxdb::MemDataSet &ven = ecVen();
    vxdb::MemDataSet &cli = ecCli();
    vxdb::MemDataSet &vei = ecVei();
    m_status = 0;
    m_cpfEncontrado.clear();
    bool dataLida = false;
    const auto cliente = [&](const char *campo, const QString &texto) {
        if (editando(cli))
            AssimilaValor(ecCampo(cli, campo), texto);
    };

    for (const QString &linha : linhasSIS(FileName)) {
        const QString codigo = linha.left(2);
        const QString v = ExtractValue(linha);
        if (codigo == QLatin1String("01")) {
            FinalizaVenda();
            m_cpfEncontrado.clear();
            ven.Append();
            ecCampo(ven, "VEN_FORMA").setAsString(kDinheiroSIS);
            AssimilaValor(ecCampo(ven, "VEN_CODIGO"), v.trimmed());
        } else if (!editando(ven)) {
            // Records before the first order belong to none.
            continue;
        } else if (codigo == QLatin1String("02")) {
            if (CkDataHoje->isChecked()) {
                if (!dataLida) {
                    m_dataServidor = VXDBManager()
                                         ->GetValueVariant(QStringLiteral("DATA"),
                                                           QStringLiteral("SELECT DATA FROM SP_SERVERDATE"))
                                         .toDate();
                    dataLida = true;
                }
                ecCampo(ven, "VEN_DATA").setAsDate(m_dataServidor);
            } else {
                AssimilaValor(ecCampo(ven, "VEN_DATA"), v.trimmed());
            }
        } else if (codigo == QLatin1String("05")) {
            const int codigoCliente = rtl::StrToInt(v.trimmed());
            fecharCliente();
            if (cli.Locate(QStringLiteral("CLI_CODIGO"), codigoCliente)) {
                // A client met again: the later order's records refresh the row.
                cli.Edit();
                if (editando(ven) && !ecCampo(cli, "CLI_CADASTRADO").AsBoolean())
                    m_status = 1;
            } else {
                cli.Append();
                ecCampo(cli, "CLI_CODIGO").setAsInteger(codigoCliente);
                ecCampo(cli, "CLI_CADASTRADO").setAsBoolean(false);
            }
            if (editando(ven))
                ecCampo(ven, "CLI_CODIGO").setAsInteger(codigoCliente);
        } else if (codigo == QLatin1String("06")) {
            cliente("CLI_NOME", v);
            AssimilaValor(ecCampo(ven, "VEN_CLIENTE"), v);
        } else if (codigo == QLatin1String("08")) {
            const bool achou = LocateCliente(v);
            m_cpfEncontrado.clear();
            if (editando(cli)) {
                ecCampo(cli, "CLI_CADASTRADO").setAsBoolean(achou);
                if (achou)
                    ecCampo(cli, "CLI_NEWCOD")
                        .setAsInteger(DM->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger());
                else
                    ecCampo(cli, "CLI_NEWCOD").Clear();
                AssimilaValor(ecCampo(cli, "CLI_CPF"), v);
                ecCampo(ven, "CLI_CODIGO").setAsInteger(ecCampo(cli, "CLI_CODIGO").AsInteger());
            }
            if (achou)
                m_cpfEncontrado = DM->CON.FieldByName(QStringLiteral("CON_CPF")).AsString();
            else
                m_status = 1;
        } else if (codigo == QLatin1String("09")) {
            QString digitos;
            for (const QChar c : m_cpfEncontrado)
                if (c.isDigit())
                    digitos += c;
            cliente("CLI_RG", digitos.size() == 11 ? QStringLiteral("ISENTO") : v);
        } else if (codigo == QLatin1String("10")) {
            cliente("CLI_RAZAO", v);
        } else if (codigo == QLatin1String("11")) {
            QString rua, numero;
            SeparaNumero(v, rua, numero);
            cliente("CLI_ENDERECO", rua);
            if (v.contains(QLatin1Char(',')))
                cliente("CLI_ENDNUM", numero);
        } else if (codigo == QLatin1String("12")) {
            cliente("CLI_ENDCOMPL", v);
        } else if (codigo == QLatin1String("13")) {
            cliente("CLI_ENDBAIRRO", v);
        } else if (codigo == QLatin1String("14")) {
            cliente("CLI_ENDCIDADE", v);
        } else if (codigo == QLatin1String("15")) {
            cliente("CLI_ENDUF", v);
        } else if (codigo == QLatin1String("16")) {
            cliente("CLI_ENDCEP", FormataCEP(v));
        } else if (codigo == QLatin1String("17")) {
            cliente("CLI_EMAIL", v);
        } else if (codigo == QLatin1String("18")) {
            cliente("CLI_TELEFONE", FormataTelefone(v));
        } else if (codigo == QLatin1String("22")) {
            valor(ecCampo(ven, "VEN_TOTAL"), v);
        } else if (codigo == QLatin1String("23")) {
            valor(ecCampo(ven, "VEN_FRETE"), v);
        } else if (codigo == QLatin1String("99")) {
            const QString barras = ExtractColumn(linha, 2);
            vei.Append();
            ecCampo(vei, "VEN_CODIGO").setValue(ecCampo(ven, "VEN_CODIGO").Value());
            if (LocateProduto(barras)) {
                ecCampo(vei, "PRO_CODIGO")
                    .setAsInteger(DM->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger());
                AssimilaValor(ecCampo(vei, "PRO_NOME"),
                              DM->PRO.FieldByName(QStringLiteral("PRO_NOME")).AsString());
                valor(ecCampo(vei, "PRO_UNITARIO"), ExtractColumn(linha, 4));
                valor(ecCampo(vei, "PRO_QTDE"), ExtractColumn(linha, 5));
                ecCampo(vei, "PRO_TOTAL")
                    .setAsCurrency(ecCampo(vei, "PRO_UNITARIO").AsCurrency() *
                                   ecCampo(vei, "PRO_QTDE").AsFloat());
            } else {
                AssimilaValor(ecCampo(vei, "PRO_NOME"),
                              QStringLiteral("PRODUTO ") + barras + QStringLiteral(" NÃO ENCONTRADO!"));
                m_status = 2;
            }
            vei.Post();
        }
    }
    FinalizaVenda();
}

void TFrmAuxImportaSISeCommerce::atualizarGrade()
{
    vxdb::MemDataSet &ven = ecVen();
    Grid->setRowCount(0);
    int linha = 0;
    for (ven.First(); !ven.Eof(); ven.Next(), ++linha) {
        Grid->insertRow(linha);
        const QString status = ecCampo(ven, "VEN_STATUS").AsString();
        QColor fonte = Grid->palette().color(QPalette::Text);
        QColor fundo = Grid->palette().color(QPalette::Base);
        CoresStatus(status, fonte, fundo);
        const vxdb::Field &data = ecCampo(ven, "VEN_DATA");
        const QString textos[] = {
            data.IsNull() ? QString() : rtl::DateToStr(data.AsDate()), ecCampo(ven, "VEN_CLIENTE").AsString(),
            status, rtl::FormatFloat(QStringLiteral(",0.00"), ecCampo(ven, "VEN_TOTAL").AsFloat())};
        for (int c = colData; c <= colTotal; ++c) {
            auto *item = new QTableWidgetItem(textos[c]);
            item->setForeground(fonte);
            item->setBackground(fundo);
            if (c == colTotal)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(linha, c, item);
        }
        auto *forma = new QComboBox(Grid);
        forma->addItems({kDinheiroSIS, kCartaoSIS});
        forma->setCurrentText(ecCampo(ven, "VEN_FORMA").AsString());
        auto *cartao = new QComboBox(Grid);
        cartao->addItem(QString());
        cartao->addItems(Cartoes);
        cartao->setCurrentText(ecCampo(ven, "CARTAO").AsString());
        for (QComboBox *cb : {forma, cartao})
            cb->setStyleSheet(
                QStringLiteral("QComboBox { color: %1; background: %2; }").arg(fonte.name(), fundo.name()));
        Grid->setCellWidget(linha, colForma, forma);
        Grid->setCellWidget(linha, colCartao, cartao);
        const auto mudou = [this, linha, forma, cartao] {
            setPagamento(linha, forma->currentText(), cartao->currentText());
        };
        connect(forma, &QComboBox::currentTextChanged, this, mudou);
        connect(cartao, &QComboBox::currentTextChanged, this, mudou);
    }
    if (linha > 0)
        Grid->setCurrentCell(0, colCliente);
    MontaDetalhes();
}

void TFrmAuxImportaSISeCommerce::setPagamento(int linha, const QString &forma, const QString &cartao)
{
    vxdb::MemDataSet &ven = ecVen();
    if (!ven.Active() || linha < 0 || linha >= ven.RecordCount())
        return;
    ven.setRecNo(linha + 1);
    ven.Edit();
    ecCampo(ven, "VEN_FORMA").setAsString(forma);
    AssimilaValor(ecCampo(ven, "CARTAO"), cartao);
    ven.Post();
    if (auto *cb = qobject_cast<QComboBox *>(Grid->cellWidget(linha, colForma));
        cb && cb->currentText() != forma)
        cb->setCurrentText(forma);
    if (auto *cb = qobject_cast<QComboBox *>(Grid->cellWidget(linha, colCartao));
        cb && cb->currentText() != cartao)
        cb->setCurrentText(cartao);
}

void TFrmAuxImportaSISeCommerce::MontaDetalhes()
{
    MemoDetalhes->clear();
    vxdb::MemDataSet &ven = ecVen();
    const int linha = Grid->currentRow();
    if (!ven.Active() || linha < 0 || linha >= ven.RecordCount())
        return;
    ven.setRecNo(linha + 1);
    QStringList linhas;
    vxdb::MemDataSet &cli = ecCli();
    if (cli.Locate(QStringLiteral("CLI_CODIGO"), ecCampo(ven, "CLI_CODIGO").AsInteger())) {
        const struct
        {
            const char *rotulo, *campo;
        } campos[] = {
            {"CLIENTE..:", "CLI_NOME"},     {"RAZÃO....:", "CLI_RAZAO"},     {"CPF......:", "CLI_CPF"},
            {"RG.......:", "CLI_RG"},       {"ENDEREÇO.:", "CLI_ENDERECO"},  {"NÚMERO...:", "CLI_ENDNUM"},
            {"COMPLEM..:", "CLI_ENDCOMPL"}, {"BAIRRO...:", "CLI_ENDBAIRRO"}, {"CIDADE...:", "CLI_ENDCIDADE"},
            {"CEP......:", "CLI_ENDCEP"},   {"UF.......:", "CLI_ENDUF"},     {"E-MAIL...:", "CLI_EMAIL"},
            {"TELEFONE.:", "CLI_TELEFONE"}};
        for (const auto &c : campos)
            linhas << QString::fromUtf8(c.rotulo) + ecCampo(cli, c.campo).AsString();
    }
    linhas << QStringLiteral("----------------PRODUTOS-----------------");
    vxdb::MemDataSet &vei = ecVei();
    const int pedido = ecCampo(ven, "VEN_CODIGO").AsInteger();
    for (vei.First(); !vei.Eof(); vei.Next())
        if (ecCampo(vei, "VEN_CODIGO").AsInteger() == pedido)
            linhas << ecCampo(vei, "PRO_NOME").AsString() + QStringLiteral(" - ") +
                          rtl::FloatToStr(ecCampo(vei, "PRO_QTDE").AsFloat()) + QStringLiteral(" x ") +
                          rtl::FormatFloat(QStringLiteral(",0.00"), ecCampo(vei, "PRO_UNITARIO").AsFloat()) +
                          QStringLiteral(" = ") +
                          rtl::FormatFloat(QStringLiteral(",0.00"), ecCampo(vei, "PRO_TOTAL").AsFloat());
    MemoDetalhes->setPlainText(linhas.join(QLatin1Char('\n')));
}

// ---- confirmation ----

void TFrmAuxImportaSISeCommerce::BtnConfirmarClick()
{
    TraceExec("TFrmAuxImportaSISeCommerce.BtnConfirmarClick", kTraceSISeCommerce, 4);
    vxdb::MemDataSet &ven = ecVen();
    vxdb::MemDataSet &cli = ecCli();
    vxdb::MemDataSet &vei = ecVei();
    if (!ven.Active() || ven.IsEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma venda para importar!"));
        return;
    }
    if (MaiorStatus == 2) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral(
                    "Um ou produtos vendidos não foram encontrados!\rÉ necessário que todos os produtos "
                    "vendidos estejam cadastrados em seu sistema com o código de barras correto para "
                    "a importação!"));
        return;
    }
    if (!m_ilegiveis.isEmpty()) {
        MsgErro(
            QStringLiteral("Erro"),
            QStringLiteral("Há valores que não puderam ser lidos no(s) pedido(s) Nº %1!\rCorrija o arquivo "
                           "e analise-o novamente antes de importar.")
                .arg(m_ilegiveis.join(QStringLiteral(", "))));
        return;
    }
    if (MsgPergunta(
            QStringLiteral("Confirmação"),
            QStringLiteral("Deseja importar as vendas?\r\rAVISO! O procedimento não poderá ser revertido. "
                           "Caso importe alguma venda erroneamente exclua-a manualmente pelo controle de "
                           "vendas.")) != 1)
        return;

    TDM &dm = *DM;
    TVXDataCase &casos = dm.DataCase;
    TVXDBManager *db = VXDBManager();
    casos.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO > 99999"), 0);
    casos.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE VEN_CODIGO > 9999999"), 0);
    vxdb::DataSet &con = dm.CON;
    vxdb::DataSet &venda = dm.VEN;
    vxdb::DataSet &item = dm.VEI;
    dm.ImportandoPedidos = true;
    struct Baixa
    {
        TDM &dm;
        ~Baixa() { dm.ImportandoPedidos = false; }
    } baixa{dm};

    // Every client and sale, or none.
    QHash<int, int> novos;
    try {
        vxdb::UnitOfWork unidade(dm.DBTrans);
        for (cli.First(); !cli.Eof(); cli.Next()) {
            if (ecCampo(cli, "CLI_CADASTRADO").AsBoolean())
                continue;
            con.Append();
            const struct
            {
                const char *coluna, *campo;
            } copia[] = {{"CON_NOME", "CLI_NOME"},
                         {"CON_RAZAO", "CLI_RAZAO"},
                         {"CON_CPF", "CLI_CPF"},
                         {"CON_RG", "CLI_RG"},
                         {"CON_ENDERECO", "CLI_ENDERECO"},
                         {"CON_ENDNUMERO", "CLI_ENDNUM"},
                         {"CON_COMPLEMENTO", "CLI_ENDCOMPL"},
                         {"CON_BAIRRO", "CLI_ENDBAIRRO"},
                         {"CON_CIDADE", "CLI_ENDCIDADE"},
                         {"CON_CEP", "CLI_ENDCEP"},
                         {"CON_UF", "CLI_ENDUF"},
                         {"CON_FONE1", "CLI_TELEFONE"},
                         {"CON_MAIL", "CLI_EMAIL"}};
            for (const auto &c : copia)
                ecCampo(con, c.coluna).setValue(ecCampo(cli, c.campo).Value());
            for (const char *zero : {"CON_ATIVO", "CON_LIMITE", "CON_SALDO", "CON_TABELA", "CON_PONTOS",
                                     "CON_CREDITOCONSUMO", "CON_VENDAS"})
                ecCampo(con, zero).setAsInteger(0);
            ecCampo(con, "CON_TIPO").setAsInteger(1);
            ecCampo(con, "CON_CREDITOTIPO").setAsInteger(1);
            ecCampo(con, "CON_CADASTRO").setAsDate(QDate::currentDate());
            db->PostDataSet(&con);
            novos.insert(ecCampo(cli, "CLI_CODIGO").AsInteger(), ecCampo(con, "CON_CODIGO").AsInteger());
        }

        const int funcionario = vxcounter::configuracao(QStringLiteral("FUN_CODIGO_CAIXA"));
        for (ven.First(); !ven.Eof(); ven.Next()) {
            const int codigoCliente = ecCampo(ven, "CLI_CODIGO").AsInteger();
            int contato = novos.value(codigoCliente);
            if (cli.Locate(QStringLiteral("CLI_CODIGO"), codigoCliente) &&
                ecCampo(cli, "CLI_CADASTRADO").AsBoolean())
                contato = ecCampo(cli, "CLI_NEWCOD").AsInteger();
            const rtl::Currency frete = ecCampo(ven, "VEN_FRETE").AsCurrency();
            const rtl::Currency total = ecCampo(ven, "VEN_TOTAL").AsCurrency() - frete;
            const bool dinheiro = ecCampo(ven, "VEN_FORMA").AsString() == kDinheiroSIS;
            int cartao = 0;
            if (!dinheiro && !ecCampo(ven, "CARTAO").AsString().isEmpty()) {
                casos.OpenDataSetSQL(QStringLiteral("CAR"), QStringLiteral("WHERE CAR_NOME = :NOME"), 0,
                                     {{QStringLiteral("NOME"), ecCampo(ven, "CARTAO").AsString()}});
                if (!dm.CAR.IsEmpty())
                    cartao = dm.CAR.FieldByName(QStringLiteral("CAR_CODIGO")).AsInteger();
            }
            // The sale is written open and closed with its payment once its
            // items are in, as the counter closes one: closed before its
            // items, its completion would level the total to nothing and
            // post cash entries that the closing post would then have to
            // rebuild, asking about them as already paid.
            // The completion takes the sale's total as its items and freight
            // and puts any difference from what was paid in cash: the form
            // chosen pays the whole order, freight included, so a card order
            // stays on the card.
            const rtl::Currency pago = total + frete;
            const auto pagamento = [&] {
                ecCampo(venda, "VEN_TOTAL").setAsCurrency(total);
                if (dinheiro) {
                    ecCampo(venda, "VEN_DINHEIRO").setAsCurrency(pago);
                } else {
                    ecCampo(venda, "VEN_CARTAO").setAsCurrency(pago);
                    if (cartao != 0)
                        ecCampo(venda, "CAR_CODIGO").setAsInteger(cartao);
                }
            };
            venda.Append();
            ecCampo(venda, "VEN_DATA").setValue(ecCampo(ven, "VEN_DATA").Value());
            ecCampo(venda, "VEN_HORA").setAsTime(QTime::currentTime());
            ecCampo(venda, "CON_CODIGO").setAsInteger(contato);
            ecCampo(venda, "FUN_CODIGO").setAsInteger(funcionario);
            for (const char *zero : {"VEN_TOTAL", "VEN_DINHEIRO", "VEN_CHEQUE", "VEN_TICKET", "VEN_CARTAO",
                                     "VEN_CARTAODEB", "VEN_FIADO", "VEN_PARCELADO", "VEN_CUSTO", "VEN_TROCO"})
                ecCampo(venda, zero).setAsCurrency(rtl::Currency());
            ecCampo(venda, "VEN_PAGO").setAsInteger(1);
            ecCampo(venda, "VEN_STATUS").setAsString(QStringLiteral("IMPORTADA DE E-COMMERCE"));
            ecCampo(venda, "VEN_OBS")
                .setAsString(QStringLiteral("PEDIDO Nº: ") + ecCampo(ven, "VEN_CODIGO").AsString());
            ecCampo(venda, "VEN_ENTREGA").setAsInteger(3);
            ecCampo(venda, "VEN_CUPOM").setAsInteger(1);
            ecCampo(venda, "VEN_FRETE").setAsCurrency(frete);
            db->PostDataSet(&venda);
            const int numero = ecCampo(venda, "VEN_CODIGO").AsInteger();

            casos.OpenDataSetSQL(QStringLiteral("VEI"), QStringLiteral("WHERE VEN_CODIGO = :VENDA"), 0,
                                 {{QStringLiteral("VENDA"), numero}});
            const int pedido = ecCampo(ven, "VEN_CODIGO").AsInteger();
            for (vei.First(); !vei.Eof(); vei.Next()) {
                if (ecCampo(vei, "VEN_CODIGO").AsInteger() != pedido)
                    continue;
                item.Append();
                ecCampo(item, "VEN_CODIGO").setAsInteger(numero);
                ecCampo(item, "PRO_CODIGO").setAsInteger(ecCampo(vei, "PRO_CODIGO").AsInteger());
                ecCampo(item, "VEI_QTDE").setAsFloat(ecCampo(vei, "PRO_QTDE").AsFloat());
                ecCampo(item, "VEI_VALOR").setAsCurrency(ecCampo(vei, "PRO_UNITARIO").AsCurrency());
                for (const char *zero : {"VEI_CUSTO", "VEI_DESCONTO", "VEI_ACRESCIMO", "VEI_COMISSAO"})
                    ecCampo(item, zero).setAsCurrency(rtl::Currency());
                db->PostDataSet(&item);
            }

            // The head once more, now with its items: closed, with its payment.
            venda.Edit();
            ecCampo(venda, "VEN_PAGO").setAsInteger(0);
            pagamento();
            db->PostDataSet(&venda);
        }
        unidade.CommitRetaining();
    } catch (...) {
        for (vxdb::DataSet *ds : {&con, &venda, &item})
            if (ds->Active() && editando(*ds))
                ds->Cancel();
        throw;
    }
    // The clients now registered keep their codes for the screen.
    for (cli.First(); !cli.Eof(); cli.Next())
        if (novos.contains(ecCampo(cli, "CLI_CODIGO").AsInteger())) {
            cli.Edit();
            ecCampo(cli, "CLI_NEWCOD").setAsInteger(novos.value(ecCampo(cli, "CLI_CODIGO").AsInteger()));
            ecCampo(cli, "CLI_CADASTRADO").setAsBoolean(true);
            cli.Post();
        }
}

void InstallImportaSISeCommerce()
{
    const auto abrir = [] {
        TFrmAuxImportaSISeCommerce form;
        form.ShowModal();
    };
    entrypoints::RegisterWindow(QStringLiteral("TFrmAuxImportaSISeCommerce"), abrir);
    entrypoints::RegisterCommand(QStringLiteral("ImportarvendasdoSISeCommercedaSoluesNET1Click"),
                                 [abrir](QObject *) { abrir(); });
}
