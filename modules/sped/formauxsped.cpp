/*
 * Writes the SPED Fiscal text file of a period from the stock position at its end date, with
 * helpers for fiscal-file windows ahead of the window itself. BtnGerarClick checks the options,
 * asks for the destination and calls preencher, which reads the database into members and then has
 * the PreencherBloco methods turn those members into records of m_sped; GerarArquivoTXT comes
 * last. The order matters: units before items, both before block 0, and the period's dates in
 * m_sped before blocks H and K. The window keeps one m_sped for its whole life, so its blocks are
 * emptied at each generation.
 */
#include "formauxsped.h"

#include "dfeutil.h"
#include "dm.h"
#include "raduspedfiscal.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_formmetrics.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The stem of the trace codes. Each traced method below adds its own digit, 1 to 8, so a further
// one needs a number not yet taken.
const QString kTraceAuxSped = QStringLiteral("FORMAUXSPED");

// The notes under the options, from the top.
constexpr const char *kObservacoesSped[] = {
    "Observação importante: nosso software não gera registros para funções que ele não possui. Produtos do "
    "tipo SERVIÇO e GENÉRICO (tipos 5 e 6) também não entram nos arquivos. Para mais detalhes leia "
    "observações a seguir.",
    "Observação 1: não gera registro de inventário H020 (ICMS). No registro de inventário (bloco H) o "
    "sistema "
    "calculará o estoque que o produto tinha na data de fim, desconsiderando a data de início, que só "
    "servirá "
    "para montagem do arquivo.",
    "Observação 2: não gera registros de estoque K210 e K215 (desmontagem), K220 (reclassificação), K250 e "
    "K255 (industrialização por terceiros), K260 e K265 (reprocessamento), K270 e K275 (correção de "
    "apontamento), K280 (correção de apontamento de estoque), K290 e K291 e K292 (produção conjunta), K300 e "
    "K301 e K302 (produção conjunta por terceiros).",
    "Observação 3: no bloco 0 nosso sistema gera os registros 190 e 200. Como o sistema não tem cadastro de "
    "unidades de medidas ele usa a própria unidade como código de identificação (campo UNID). Os registros "
    "206 (código ANP) e 220 (fatores de conversão) não são gerados. O sistema também não inclui a alíquota d "
    "ICMS no registro 200.",
};

// The longest unit code, in characters. AdicionarUnidade and AdicionarItem both cut by it, which
// keeps the unit named by an item equal to the code of its unit record.
constexpr int kTamanhoCodigoUnidade = 6;

// The company's one row; the lowest code when a database holds more.
const QString kSqlEmpresaSped = QStringLiteral(
    "SELECT FIRST 1 REG_RAZAO, REG_CPF, REG_UF, REG_RG, REG_CIDADE, REG_IM, REG_NOME, REG_CEP, REG_ENDERECO, "
    "REG_NUMERO, REG_COMPLEMENTO, REG_BAIRRO, REG_TELEFONES, REG_FAX, REG_EMAIL FROM REGISTRO "
    "ORDER BY REG_CODIGO");

// Every product's newest product-code row (ties broken by the row's key, so
// the same database always gives the same file).
const QString kSqlCodigosBarrasSped =
    QStringLiteral("SELECT PRO_CODIGO, PRC_GTINTRIB FROM (SELECT PRO_CODIGO, PRC_GTINTRIB, ROW_NUMBER() OVER "
                   "(PARTITION BY PRO_CODIGO ORDER BY PRC_DATA DESC NULLS LAST, PRC_UUID DESC) AS ORDEM "
                   "FROM PRODUTOSCOD WHERE PRO_CODIGO IS NOT NULL) WHERE ORDEM = 1");

// Every finished production (PRD_OK 0), whatever its date, with the raw
// materials it used (ESC_TIPO 2). The ledger keys a production's rows by its
// code in ESC_ID2; rows written with "PRD" before the code are found as well.
const QString kSqlProducoesSped =
    QStringLiteral("SELECT P.PRD_CODIGO, P.PRO_CODIGO, P.PRD_DATA, P.PRD_QTDE, E.ESC_DATA, E.PRO_CODIGO AS "
                   "INSUMO, E.ESC_QTDE "
                   "FROM PRODUZIR P LEFT JOIN ESTOQUECONTA E ON E.ESC_TIPO = 2 AND E.ESC_ID2 IN "
                   "(CAST(P.PRD_CODIGO AS VARCHAR(20)), 'PRD' || P.PRD_CODIGO) "
                   "WHERE P.PRD_OK = 0 "
                   "ORDER BY P.PRD_CODIGO, E.ESC_DATA, E.ESC_CODIGO");

// The order is what counts: filtering first lets punctuation take none of the places. "28.038.00"
// with a size of 7 gives "2803800", whereas cutting first would leave "28.038." and so only
// "28038". Shorter input comes back short, without padding.
QString digitosAte(const QString &texto, int tamanho)
{
    return ExtractNumbers(texto).left(tamanho);
}

// An amount rounded to the cent, halves away from zero, as the file writes it.
rtl::Currency emCentavos(rtl::Currency valor)
{
    // The raw value counts ten-thousandths, so 100 of them make a cent. Integer division drops the
    // remainder towards zero, and the 50 added on the side of the sign turns that into rounding:
    // 1.2350 is 12350, plus 50 is 12400, giving 124 cents; 1.2349 gives 12399 and so 123; -1.2350
    // gives -124.
    const int64_t bruto = valor.raw();
    const int64_t centavos = (bruto >= 0 ? bruto + 50 : bruto - 50) / 100;
    return rtl::Currency::fromRaw(centavos * 100);
}

// The bar moved on by one per row, shown every 64 rows and at the end: a bar
// drawn again for each of thousands of rows costs more than the row itself.
class AvancoBarra
{
  public:
    // Counts from where the bar stands, not from zero, so that block K carries on from the point
    // where block H ended.
    explicit AvancoBarra(QProgressBar *barra) : m_barra(barra), m_inicio(barra->value()) {}
    // Shows the rows left over since the last multiple of 64, also when an exception ends the
    // loop. With 150 rows the bar moves at 64, at 128 and here at 150.
    ~AvancoBarra() { m_barra->setValue(m_inicio + m_feitos); }
    // A copy would set the bar again from its own count when destroyed, possibly moving it
    // backwards.
    AvancoBarra(const AvancoBarra &) = delete;
    AvancoBarra &operator=(const AvancoBarra &) = delete;

    void Passo()
    {
        // The mask works as a remainder by 64 only because 64 is a power of two; another interval
        // has to be one as well, less one in the mask.
        if ((++m_feitos & 63) == 0)
            m_barra->setValue(m_inicio + m_feitos);
    }

  private:
    // Not owned. The bar must outlive this object, because the destructor still writes to it.
    QProgressBar *m_barra;
    int m_inicio;
    int m_feitos = 0;
};

} // namespace

// ---- the statements ---------------------------------------------------------

namespace formauxsped {

// Going to the last row makes the data set fetch everything, so that RecordCount, which callers
// use to reserve memory, stands for the whole result. The cursor ends on the first row, ready for
// a loop up to Eof.
void BuscarTudo(vxdb::DataSet &ds)
{
    ds.Last();
    ds.First();
}

// Splits at a slash, semicolon or comma, or at a lone "e" between blanks, and returns the digits
// of the first part that has any. "(11) 3333-4444 / 3333-5555" gives "1133334444"; in "recado e
// 3333-4444" the first part has no digits and is passed over. The result is empty when no part has
// a digit.
QString PrimeiroTelefone(const QString &telefones)
{
    static const QRegularExpression separadores(QStringLiteral("[/;,]|\\s[eE]\\s"));
    for (const QString &parte : telefones.split(separadores, Qt::SkipEmptyParts)) {
        const QString digitos = ExtractNumbers(parte);
        if (!digitos.isEmpty())
            return digitos;
    }
    return QString();
}

// The parent owns the button, so callers keep a plain pointer and never delete it. OnClick is left
// for the caller to set.
TVXButton *Botao(QWidget *pai, TVXTheme *tema, const QString &nome, const QString &texto)
{
    auto *b = new TVXButton(pai);
    b->setObjectName(nome);
    b->setCaption(texto);
    b->setTheme(tema);
    b->setFixedSize(140, 30);
    return b;
}

QProgressBar *Progresso(QWidget *pai)
{
    auto *pb = new QProgressBar(pai);
    pb->setObjectName(QStringLiteral("PB"));
    pb->setTextVisible(false);
    pb->setFixedHeight(16);
    pb->setRange(0, 1);
    pb->setValue(0);
    return pb;
}

// The stretch comes first and takes the spare width, which pushes both buttons to the right. The
// layout has no parent yet: the caller must add it to another layout, which then owns it.
QHBoxLayout *LinhaBotoes(TVXButton *gerar, TVXButton *sair)
{
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gerar);
    botoes->addWidget(sair);
    return botoes;
}

// BtnGerarClick takes a blank result as no file chosen and stops before it has touched the bar or
// the blocks.
QString ArquivoDestino()
{
    return DialogSaveFile(QStringLiteral(".txt"), QStringLiteral("Arquivo de Texto"), QString());
}

// This and the two functions after it hand out the very constants that the Ler functions run, so a
// statement changed above changes for both.
QString SqlEmpresa()
{
    return kSqlEmpresaSped;
}

QString SqlCodigosBarras()
{
    return kSqlCodigosBarrasSped;
}

QString SqlProducoes()
{
    return kSqlProducoesSped;
}

// With no company row the result is an Empresa as constructed, not an error; callers have to cope
// with its fields being unfilled.
Empresa LerEmpresa()
{
    auto q = VXDBManager()->OpenQuery(kSqlEmpresaSped, true);
    Empresa e;
    if (q->Eof())
        return e;
    auto texto = [&](const char *coluna) { return q->FieldByName(QLatin1String(coluna)).AsString(); };
    e.Razao = texto("REG_RAZAO");
    // Some columns feed a field of another name: REG_CPF goes to CNPJ, REG_RG to IE and REG_NOME
    // to Fantasia, while REG_RAZAO is the legal name.
    e.CNPJ = texto("REG_CPF");
    e.UF = texto("REG_UF");
    e.IE = texto("REG_RG");
    e.Cidade = texto("REG_CIDADE");
    e.IM = texto("REG_IM");
    e.Fantasia = texto("REG_NOME");
    e.CEP = texto("REG_CEP");
    e.Endereco = texto("REG_ENDERECO");
    e.Numero = texto("REG_NUMERO");
    e.Complemento = texto("REG_COMPLEMENTO");
    e.Bairro = texto("REG_BAIRRO");
    e.Telefones = texto("REG_TELEFONES");
    e.Fax = texto("REG_FAX");
    e.Email = texto("REG_EMAIL");
    return e;
}

// Returns one line per row of the POSEST case, restricted to ledger entries dated up to fim; the
// start of the period plays no part. The data set belongs to the case and is only borrowed, so it
// is not freed here. Without a data set the result is empty.
std::vector<LinhaPosicao> LerPosicao(const QDate &fim)
{
    TVXDataCase &casos = DM->DataCase;
    casos.OpenDataSetSQL(QStringLiteral("POSEST"), QStringLiteral("WHERE ESC_DATA <= :FIM"), 0,
                         QVariantMap{{QStringLiteral("FIM"), fim}});
    vxdb::DataSet *ds = casos.GetFormMetric(QStringLiteral("POSEST"))->DataSource;
    std::vector<LinhaPosicao> linhas;
    if (!ds)
        return linhas;
    ds->DisableControls();
    // Pairs with DisableControls above on every way out, including an exception while rows are
    // read; otherwise whatever shows this shared data set would stay frozen.
    struct Reativar
    {
        vxdb::DataSet *ds;
        ~Reativar() { ds->EnableControls(); }
    } reativar{ds};
    // The fields are looked up by name once, outside the loop. Each reference then gives the value
    // of whichever row the cursor is on.
    const vxdb::Field &codigo = ds->FieldByName(QStringLiteral("PRO_CODIGO"));
    const vxdb::Field &nome = ds->FieldByName(QStringLiteral("PRO_NOME"));
    const vxdb::Field &ncm = ds->FieldByName(QStringLiteral("PRO_NCM"));
    const vxdb::Field &exIpi = ds->FieldByName(QStringLiteral("PRO_EXTIPI"));
    const vxdb::Field &cest = ds->FieldByName(QStringLiteral("PRO_NFE_CEST"));
    const vxdb::Field &unidade = ds->FieldByName(QStringLiteral("PRO_UNIDADE"));
    const vxdb::Field &tipo = ds->FieldByName(QStringLiteral("PRO_TIPO"));
    const vxdb::Field &custo = ds->FieldByName(QStringLiteral("PRO_CUSTO"));
    const vxdb::Field &estoque = ds->FieldByName(QStringLiteral("ESTOQUE"));
    const vxdb::Field &custoTotal = ds->FieldByName(QStringLiteral("CUSTO_TOTAL"));
    // Has to come before RecordCount, or the reservation could count just the rows fetched so far.
    BuscarTudo(*ds);
    linhas.reserve(static_cast<size_t>(ds->RecordCount()));
    for (; !ds->Eof(); ds->Next()) {
        LinhaPosicao l;
        l.Codigo = codigo.AsInteger();
        l.Nome = nome.AsString();
        l.NCM = ncm.AsString();
        l.ExIPI = exIpi.AsString();
        l.CEST = cest.AsString();
        l.Unidade = unidade.AsString();
        l.Tipo = tipo.AsInteger();
        l.Custo = custo.AsFloat();
        l.Estoque = estoque.AsFloat();
        l.CustoTotal = custoTotal.AsFloat();
        linhas.push_back(std::move(l));
    }
    // The case lists the position by product name, as the database's
    // Portuguese collation orders them: without regard to case or accents.
    auto chave = [](const QString &nome) { return dfeutil::RemoverAcentos(nome).toUpper(); };
    // Pairs each sort key with its row's index, so a name is stripped of accents once and not at
    // every comparison. "Água" becomes "AGUA" and sorts before "BALDE"; compared as it stands, its
    // first letter would come after Z.
    std::vector<std::pair<QString, size_t>> ordem;
    ordem.reserve(linhas.size());
    for (size_t i = 0; i < linhas.size(); ++i)
        ordem.emplace_back(chave(linhas[i].Nome), i);
    // Stable, so products whose names differ only in case or accents keep the order in which the
    // case returned them.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<LinhaPosicao> ordenadas;
    ordenadas.reserve(linhas.size());
    // Each index occurs exactly once in ordem, so each row is moved once. The moved-from linhas
    // must not be read after this.
    for (const auto &o : ordem)
        ordenadas.push_back(std::move(linhas[o.second]));
    return ordenadas;
}

// Maps a product's code to its tax bar code. The statement returns one row per product, so no
// insert overwrites another; a product without a code row is simply absent, and AdicionarItem then
// gets an empty text.
QHash<int, QString> LerCodigosBarras()
{
    auto q = VXDBManager()->OpenQuery(kSqlCodigosBarrasSped, true);
    BuscarTudo(*q);
    QHash<int, QString> codigos;
    codigos.reserve(q->RecordCount());
    // Read by position: the statement must keep the product first and the bar code second.
    const vxdb::Field &produto = q->Fields(0);
    const vxdb::Field &gtin = q->Fields(1);
    for (; !q->Eof(); q->Next())
        codigos.insert(produto.AsInteger(), gtin.AsString());
    return codigos;
}

// Groups the productions by the product they made, each with its materials. The left join repeats
// a production once per material, so production 7 with three materials comes as three rows and
// ends as one Producao with three Consumos.
QHash<int, QList<Producao>> LerProducoes()
{
    auto q = VXDBManager()->OpenQuery(kSqlProducoesSped, true);
    QHash<int, QList<Producao>> producoes;
    const vxdb::Field &codigo = q->FieldByName(QStringLiteral("PRD_CODIGO"));
    const vxdb::Field &produto = q->FieldByName(QStringLiteral("PRO_CODIGO"));
    const vxdb::Field &data = q->FieldByName(QStringLiteral("PRD_DATA"));
    const vxdb::Field &quantidade = q->FieldByName(QStringLiteral("PRD_QTDE"));
    const vxdb::Field &saida = q->FieldByName(QStringLiteral("ESC_DATA"));
    const vxdb::Field &insumo = q->FieldByName(QStringLiteral("INSUMO"));
    const vxdb::Field &consumido = q->FieldByName(QStringLiteral("ESC_QTDE"));
    Producao *atual = nullptr;
    for (; !q->Eof(); q->Next()) {
        // A new code starts a new production. This relies on the statement ordering by PRD_CODIGO:
        // if the rows of one production were apart, it would be appended more than once.
        if (!atual || atual->Codigo != codigo.AsInteger()) {
            QList<Producao> &doProduto = producoes[produto.AsInteger()];
            doProduto.append(
                Producao{codigo.AsInteger(), produto.AsInteger(), data.AsDate(), quantidade.AsFloat(), {}});
            // Points into the list just appended to. A later append or insertion into the hash may
            // move that element, but it happens only on the way to this line, which replaces the
            // pointer before it is used again.
            atual = &doProduto.last();
        }
        // A production without materials still gives one row from the left join, with INSUMO null.
        // It is kept, with an empty list of consumptions.
        if (!insumo.IsNull())
            atual->Consumos.append(Consumo{saida.AsDate(), insumo.AsInteger(), consumido.AsFloat()});
    }
    return producoes;
}

} // namespace formauxsped

// ---- the window -------------------------------------------------------------

QVBoxLayout *TFrmAuxArquivoFiscal::Corpo(const QString &nome, const QString &titulo)
{
    TVXEstiloTitulo estilo;
    estilo.familia.clear();
    estilo.pixels = 19;
    estilo.altura = 32;
    estilo.espacamento = 6;
    QVBoxLayout *layout = Moldura(nome, titulo, 0, 0, estilo);
    // Ties the window to the size its contents ask for, so the user cannot resize it and it
    // follows the contents if they change.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 0, 10, 0);
    corpo->setSpacing(6);
    layout->addLayout(corpo);
    return corpo;
}

TFrmAuxSped::TFrmAuxSped(QWidget *owner)
    : TFrmAuxArquivoFiscal(owner), m_sped(std::make_unique<TRADuSPEDFiscal>())
{
    TraceExec(QStringLiteral("TFrmAuxSped.FormCreate"), kTraceAuxSped + QStringLiteral("1"));
    // A name with the delimiter in it must not add a field to its line.
    m_sped->setReplaceDelimitador(true);

    QVBoxLayout *corpo = Corpo(QStringLiteral("FrmAuxSped"), QStringLiteral("SPED Fiscal"));

    auto *opcoes = new QGroupBox(QStringLiteral("Opções"), this);
    opcoes->setObjectName(QStringLiteral("GbOpcoes"));
    auto *gOpcoes = new QVBoxLayout(opcoes);
    auto dataEdit = [this, opcoes](const QString &nome) {
        auto *e = new TVXControlEdit(opcoes);
        e->setObjectName(nome);
        e->setEditStyle(esDate);
        e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
        e->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
        e->setTheme(Tema);
        e->setFixedWidth(110);
        return e;
    };
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(QStringLiteral("Período - Início:"), opcoes));
    EdtInicio = dataEdit(QStringLiteral("EdtInicio"));
    periodo->addWidget(EdtInicio);
    periodo->addSpacing(12);
    periodo->addWidget(new QLabel(QStringLiteral("Fim:"), opcoes));
    EdtFim = dataEdit(QStringLiteral("EdtFim"));
    periodo->addWidget(EdtFim);
    periodo->addStretch();
    gOpcoes->addLayout(periodo);

    auto caixa = [opcoes](const QString &nome, const QString &texto, bool marcada) {
        auto *c = new QCheckBox(texto, opcoes);
        c->setObjectName(nome);
        c->setChecked(marcada);
        return c;
    };
    CkBlocoH = caixa(QStringLiteral("CkBlocoH"),
                     QStringLiteral("Gerar bloco H - Inventário (registros H005, H010)"), false);
    CkBlocoK = caixa(QStringLiteral("CkBlocoK"),
                     QStringLiteral("Gerar bloco K - Estoque (registros K100, K200)"), true);
    CkProducao =
        caixa(QStringLiteral("CkProducao"),
              QStringLiteral("Incluir registro de produção (K230) e consumo de insumos (K235)"), true);
    CkBloco0 =
        caixa(QStringLiteral("CkBloco0"),
              QStringLiteral("Gerar bloco 0 com identificação dos itens e das unidades (registros 0000, "
                             "0190, 0200)"),
              true);
    gOpcoes->addWidget(CkBlocoH);
    gOpcoes->addWidget(CkBlocoK);
    auto *recuo = new QHBoxLayout;
    recuo->addSpacing(24);
    recuo->addWidget(CkProducao);
    gOpcoes->addLayout(recuo);
    gOpcoes->addWidget(CkBloco0);
    // The clicked signal comes from the user's action and not from setChecked, so the state at
    // opening is set by FormShow instead.
    connect(CkBlocoK, &QCheckBox::clicked, this, [this] { CkBlocoKClick(); });
    corpo->addWidget(opcoes);

    for (const char *texto : kObservacoesSped) {
        auto *nota = new QLabel(QString::fromUtf8(texto), this);
        nota->setObjectName(QStringLiteral("LblObservacao%1").arg(Observacoes.size()));
        nota->setWordWrap(true);
        nota->setFixedWidth(620);
        Observacoes << nota;
        corpo->addWidget(nota);
    }

    PB = formauxsped::Progresso(this);
    corpo->addWidget(PB);

    BtnGerar = formauxsped::Botao(this, Tema, QStringLiteral("BtnGerar"), QStringLiteral("GERAR F2"));
    BtnGerar->OnClick = [this] { BtnGerarClick(); };
    BtnFechar = formauxsped::Botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("FECHAR ESC"));
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
    corpo->addLayout(formauxsped::LinhaBotoes(BtnGerar, BtnFechar));

    // The previous month of the program's clock.
    const QDate mesAnterior = rtl::IncMonth(rtl::Date(), -1);
    // Opened on 10 March, the window proposes 1 February to the last day of February.
    EdtInicio->setValue(rtl::StartOfTheMonth(mesAnterior));
    EdtFim->setValue(rtl::EndOfTheMonth(mesAnterior));
}

TFrmAuxSped::~TFrmAuxSped() = default;

void TFrmAuxSped::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Only a show asked for by the program counts as opening the window.
    if (!event->spontaneous())
        FormShow();
}

void TFrmAuxSped::FormShow()
{
    TraceExec(QStringLiteral("TFrmAuxSped.FormShow"), kTraceAuxSped + QStringLiteral("2"));
    AtualizarProducao();
}

void TFrmAuxSped::CkBlocoKClick()
{
    TraceExec(QStringLiteral("TFrmAuxSped.CkBlocoKClick"), kTraceAuxSped + QStringLiteral("3"));
    AtualizarProducao();
}

// Production records exist only inside block K. The box is disabled but keeps its tick, so ticking
// block K again brings the former choice back; PreencherBlocoK reads it only when that block is
// on.
void TFrmAuxSped::AtualizarProducao()
{
    CkProducao->setEnabled(CkBlocoK->isChecked());
}

void TFrmAuxSped::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base class goes first and receives the key by reference, so the tests below see what it
    // left there.
    ui::Form::FormKeyDown(key, shift);
    if (key == Qt::Key_Escape) {
        // Zeroed before the click, so the key already counts as used while the button's action
        // runs. Going through the button gives the shortcut the same path as the mouse.
        key = 0;
        BtnFechar->Click();
    } else if (key == Qt::Key_F2) {
        key = 0;
        BtnGerar->Click();
    }
}

void TFrmAuxSped::BtnFecharClick()
{
    TraceExec(QStringLiteral("TFrmAuxSped.BtnFecharClick"), kTraceAuxSped + QStringLiteral("4"));
    setModalResult(ui::mrCancel);
    close();
}

// Looks up the whole text as stored, with case and blanks counting, and gives an empty text for
// one not registered.
QString TFrmAuxSped::CodigoUnidade(const QString &unidade) const
{
    return m_codigoPorUnidade.value(unidade);
}

void TFrmAuxSped::AdicionarUnidade(const QString &unidade)
{
    if (!CodigoUnidade(unidade).isEmpty())
        return;
    // The code is the start of the text, trimmed after the cut so that it cannot end in a blank:
    // "CAIXA COM 12" is cut to "CAIXA " and becomes "CAIXA". The full text goes along as the
    // description.
    const QString codigo = unidade.left(kTamanhoCodigoUnidade).trimmed();
    m_unidades.push_back(TSPED190{codigo, unidade});
    // The last unit of a text is the one its products find.
    m_codigoPorUnidade.insert(unidade, codigo);
}

// Needs the bar codes loaded and the row's unit already passed to AdicionarUnidade, since both are
// looked up here and a miss only yields an empty text.
void TFrmAuxSped::AdicionarItem(const formauxsped::LinhaPosicao &linha)
{
    TSPED200 item;
    item.CodItem = QString::number(linha.Codigo).left(60);
    item.Descricao = linha.Nome;
    item.CodBarra = m_codigosBarras.value(linha.Codigo);
    item.Unidade = CodigoUnidade(linha.Unidade).left(kTamanhoCodigoUnidade);
    item.Tipo = linha.Tipo;
    // Digits first: a stored "8471.30.12" keeps all eight of them.
    item.NCM = digitosAte(linha.NCM, 8);
    item.ExIPI = linha.ExIPI.trimmed().left(3);
    // The first two digits of the NCM are its chapter: 84713012 gives "84". It is taken from the
    // cleaned NCM, so this line must stay after the one that sets it.
    item.CodGenero = item.NCM.left(2);
    item.CEST = digitosAte(linha.CEST, 7);
    m_itens.push_back(std::move(item));
}

// The end date of the period decides the layout, also when the period starts under an earlier one.
TRADuVersaoLeiaute TFrmAuxSped::VersaoLeiaute() const
{
    return VersaoLeiautePorPeriodo(EdtFim->GetValueDate().date());
}

// Throws when the city and state have no code, naming both in the message. The exception passes
// through preencher to BtnGerarClick, which empties the blocks, so no file is written.
int TFrmAuxSped::CodigoMunicipio(const QString &cidade, const QString &uf) const
{
    const QString codigo = GetMunicipioIBGE(cidade, uf).trimmed();
    if (codigo.isEmpty())
        throw rtl::Exception(QStringLiteral("A cidade/uf informada no registro do sistema é inválida!") +
                             QLatin1Char('\r') + QStringLiteral("CIDADE: ") + cidade + QLatin1Char('\r') +
                             QStringLiteral("UF: ") + uf);
    return codigo.toInt();
}

// Works only from m_empresa, m_unidades and m_itens, which preencher must have filled before.
void TFrmAuxSped::PreencherBloco0()
{
    TraceExec(QStringLiteral("TFrmAuxSped.PreencherBloco0"), kTraceAuxSped + QStringLiteral("5"));
    TBloco_0 *bloco = m_sped->Bloco_0();
    const formauxsped::Empresa &e = m_empresa;
    TRegistro0000 *r = bloco->GetRegistro0000();
    r->COD_VER = VersaoLeiaute();
    r->COD_FIN = raCodFinOriginal;
    r->NOME = e.Razao;
    r->CNPJ = ExtractNumbers(e.CNPJ);
    r->CPF.clear();
    r->UF = e.UF;
    r->IE = e.IE;
    r->COD_MUN = CodigoMunicipio(e.Cidade, e.UF);
    r->IM = e.IM;
    r->SUFRAMA.clear();
    r->IND_PERFIL = pfPerfilA;
    r->IND_ATIV = atOutros;
    bloco->GetRegistro0001()->IND_MOV = imComDados;

    for (const TSPED190 &u : m_unidades) {
        TRegistro0190 *r0190 = bloco->Registro0190New();
        r0190->UNID = u.Codigo;
        r0190->DESCR = u.Unidade;
    }
    for (const TSPED200 &item : m_itens) {
        TRegistro0200 *r0200 = bloco->Registro0200New();
        r0200->COD_ITEM = item.CodItem;
        r0200->DESCR_ITEM = item.Descricao;
        r0200->COD_BARRA = item.CodBarra;
        r0200->UNID_INV = item.Unidade;
        // Only types 2 and 3 have a kind of their own; any other number, 0 included, goes out as
        // goods for resale.
        switch (item.Tipo) {
        case 2:
            r0200->TIPO_ITEM = tiMateriaPrima;
            break;
        case 3:
            r0200->TIPO_ITEM = tiProdutoAcabado;
            break;
        default:
            r0200->TIPO_ITEM = tiMercadoriaRevenda;
            break;
        }
        r0200->COD_NCM = item.NCM;
        r0200->EX_IPI = item.ExIPI;
        r0200->COD_GEN = item.CodGenero;
        r0200->CEST = item.CEST;
        // Always zero: the window's third note tells the user that the ICMS rate is not included
        // in this record.
        r0200->ALIQ_ICMS = 0.0;
    }
}

void TFrmAuxSped::PreencherBlocoH()
{
    TraceExec(QStringLiteral("TFrmAuxSped.PreencherBlocoH"), kTraceAuxSped + QStringLiteral("6"));
    TBloco_H *bloco = m_sped->Bloco_H();
    bloco->GetRegistroH001()->IND_MOV = imComDados;
    TRegistroH005 *h005 = bloco->RegistroH005New();
    // Read from the component, so the period must have been set there before this method runs.
    h005->DT_INV = m_sped->DT_FIN();
    h005->MOT_INV = miFinalPeriodo;
    // The total is the sum of the item values as they are written, so the
    // two always agree to the cent.
    rtl::Currency total;
    AvancoBarra barra(PB);
    for (const formauxsped::LinhaPosicao &l : m_posicao) {
        TRegistroH010 *h010 = bloco->RegistroH010New();
        h010->COD_ITEM = QString::number(l.Codigo);
        h010->UNID = l.Unidade;
        h010->QTD = l.Estoque;
        h010->VL_UNIT = l.Custo;
        // Rounded before it is added to the total. Two items of 0.335 are written as 0.34 each and
        // total 0.68; adding them unrounded would give 0.67.
        h010->VL_ITEM = emCentavos(rtl::Currency(l.CustoTotal));
        h010->IND_PROP = prInformanteEmSeuPoder;
        h010->COD_PART.clear();
        h010->TXT_COMPL = l.Nome;
        h010->COD_CTA = QStringLiteral("1");
        total += h010->VL_ITEM;
        barra.Passo();
    }
    // Known only after the loop, so the inventory's header record is completed last.
    h005->VL_INV = total;
}

void TFrmAuxSped::PreencherBlocoK()
{
    TraceExec(QStringLiteral("TFrmAuxSped.PreencherBlocoK"), kTraceAuxSped + QStringLiteral("7"));
    TBloco_K *bloco = m_sped->Bloco_K();
    TRegistroK001 *k001 = bloco->GetRegistroK001();
    k001->IND_MOV = imComDados;
    const bool producao = CkProducao->isChecked();
    TRegistroK100 *k100 = bloco->RegistroK100New();
    k100->DT_INI = QDateTime(m_sped->DT_INI(), QTime(0, 0));
    k100->DT_FIN = QDateTime(m_sped->DT_FIN(), QTime(0, 0));

    // The productions are read once for all products, and not at all when their box is unticked;
    // the empty hash then makes each lookup below miss.
    const QHash<int, QList<formauxsped::Producao>> producoes =
        producao ? formauxsped::LerProducoes() : QHash<int, QList<formauxsped::Producao>>();
    AvancoBarra barra(PB);
    for (const formauxsped::LinhaPosicao &l : m_posicao) {
        TRegistroK200 *k200 = bloco->RegistroK200New();
        k200->COD_ITEM = QString::number(l.Codigo);
        k200->QTD = l.Estoque;
        k200->IND_EST = estProprioEmPoderInformante;
        k200->DT_EST = k100->DT_FIN;
        // Productions are reached through the position's rows, so one is written only when its
        // product is in m_posicao.
        const auto p = producoes.constFind(l.Codigo);
        if (p != producoes.cend())
            for (const formauxsped::Producao &f : *p) {
                // The production's dates and document stay empty.
                TRegistroK230 *k230 = bloco->RegistroK230New();
                k230->COD_ITEM = QString::number(f.Produto);
                k230->QTD_ENC = f.Quantidade;
                for (const formauxsped::Consumo &c : f.Consumos) {
                    TRegistroK235 *k235 = bloco->RegistroK235New();
                    k235->DT_SAIDA = QDateTime(c.Data, QTime(0, 0));
                    k235->COD_ITEM = QString::number(c.Produto);
                    // The record carries the amount used without a sign, so a ledger quantity of
                    // -2.5 is written as 2.5.
                    k235->QTD = std::abs(c.Quantidade);
                }
            }
        barra.Passo();
    }
}

void TFrmAuxSped::preencher(const QDate &inicio, const QDate &fim)
{
    m_empresa = formauxsped::LerEmpresa();
    m_posicao = formauxsped::LerPosicao(fim);
    // These members outlive a generation. Without the clearing, a second click would write the
    // units and items of the first one again.
    m_unidades.clear();
    m_codigoPorUnidade.clear();
    m_itens.clear();
    m_codigosBarras.clear();
    if (CkBloco0->isChecked()) {
        m_itens.reserve(m_posicao.size());
        m_codigosBarras = formauxsped::LerCodigosBarras();
        for (const formauxsped::LinhaPosicao &l : m_posicao) {
            // The unit goes first because AdicionarItem looks up its code.
            AdicionarUnidade(l.Unidade);
            AdicionarItem(l);
        }
    }
    const int linhas = static_cast<int>(m_posicao.size());
    // Blocks H and K each pass over every position row, so 300 rows with both ticked make 600
    // steps. The minimum of 1 keeps an empty position from giving the bar a range of zero.
    PB->setMaximum(std::max(1, (CkBlocoH->isChecked() ? linhas : 0) + (CkBlocoK->isChecked() ? linhas : 0)));

    if (CkBloco0->isChecked())
        PreencherBloco0();
    // Both dates must be in place before blocks H and K, which read them back from the component
    // for the inventory, the period and the stock date.
    m_sped->setDT_INI(inicio);
    m_sped->setDT_FIN(fim);
    if (CkBlocoH->isChecked())
        PreencherBlocoH();
    if (CkBlocoK->isChecked())
        PreencherBlocoK();
}

void TFrmAuxSped::BtnGerarClick()
{
    TraceExec(QStringLiteral("TFrmAuxSped.BtnGerarClick"), kTraceAuxSped + QStringLiteral("8"));
    if (!EdtInicio->HasValue()) {
        EdtInicio->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data inicial!"));
        return;
    }
    if (!EdtFim->HasValue()) {
        EdtFim->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a data final!"));
        return;
    }
    if (!CkBlocoH->isChecked() && !CkBlocoK->isChecked()) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("É necessário marcar pelo menos um dos blocos para gerar o arquivo!"));
        return;
    }
    // Asked for before anything is read or cleared, so cancelling costs nothing and changes
    // nothing.
    const QString arquivo = formauxsped::ArquivoDestino();
    if (arquivo.trimmed().isEmpty())
        return;

    // A bar of no length would show Qt's busy animation instead of an empty bar.
    PB->setRange(0, 1);
    PB->setValue(0);
    const QDate inicio = EdtInicio->GetValueDate().date();
    const QDate fim = EdtFim->GetValueDate().date();

    // A click starts from empty blocks, and one that fails leaves nothing
    // filled for the next.
    m_sped->LimparBlocos();
    try {
        preencher(inicio, fim);
        const QFileInfo destino(arquivo);
        // The component takes folder and file name apart; absolutePath gives the folder in full
        // even when the chosen name is relative.
        m_sped->setPath(destino.absolutePath());
        m_sped->setArquivo(destino.fileName());
        m_sped->GerarArquivoTXT();
    } catch (...) {
        m_sped->LimparBlocos();
        // Passed on to whoever handles errors outside, which also skips the message of success
        // below.
        throw;
    }

    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!") + QLatin1Char('\r') +
                                             QStringLiteral("Arquivo salvo em ") + arquivo);
}
