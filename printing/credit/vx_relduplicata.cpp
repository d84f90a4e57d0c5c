/*
 * Lays out a trade bill as one fixed detail band and prints it once per record of DUP. The
 * constructor creates the dataset, places the frames and captions, and binds the plain fields
 * through m_campos; whatever must be composed or moved is left to RlBandBeforePrint, which runs
 * before a bill prints. The free functions work on the single form held by duplicataAtual:
 * duplicata_start sets its options, duplicata_add joins the address parts and posts a record, and
 * duplicata_end hands the report to the preview. Adding or ending with no form open does nothing.
 */
#include "vx_relduplicata.h"

#include "relcredito.h"
#include "vx_lib.h"
#include "vx_previewfr.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QFileInfo>

#include <memory>

using namespace vxreport;
using relcredito::rotulo;

namespace {

// Null whenever no document is open: before duplicata_start, and after duplicata_end has moved the
// form out.
std::unique_ptr<TFrmDuplicata> &duplicataAtual()
{
    static std::unique_ptr<TFrmDuplicata> f;
    return f;
}

// Characters in one group of the amount in words; the padding aims at two groups and the blank
// between them.
const int kLarguraExtenso = 69;

} // namespace

namespace vxrelduplicata {

// The blank counts towards the 69. A text of 10 characters becomes 11, is padded to 69, then gains
// a blank and 69 asterisks, 139 in all. A text of 80 skips the first loop and the second group,
// and the last loop pads it to 139. One of 138 or more only gains the blank.
QString ExtensoPreenchido(const QString &extenso)
{
    QString t = extenso + QLatin1Char(' ');
    while (t.size() < kLarguraExtenso)
        t += QLatin1Char('*');
    if (t.size() == kLarguraExtenso)
        t += QLatin1Char(' ') + QString(kLarguraExtenso, QLatin1Char('*'));
    // The <= makes the loop stop at 139, which is 69 + 1 + 69, the same length the branch above
    // reaches; after that branch this loop adds nothing.
    while (t.size() <= 2 * kLarguraExtenso)
        t += QLatin1Char('*');
    return t;
}

} // namespace vxrelduplicata

TFrmDuplicata::TFrmDuplicata()
{
    const struct
    {
        const char *nome;
        vxdb::FieldType tipo;
        int tamanho;
    } campos[] = {
        {"DUP_FAVNOME", vxdb::FieldType::String, 100},     {"DUP_FAVFONE", vxdb::FieldType::String, 100},
        {"DUP_FAVENDERECO", vxdb::FieldType::String, 100}, {"DUP_FAVBAIRROCID", vxdb::FieldType::String, 100},
        {"DUP_FAFCPF", vxdb::FieldType::String, 100},      {"DUP_FAVIE", vxdb::FieldType::String, 100},
        {"DUP_FAVCIDADE", vxdb::FieldType::String, 100},   {"DUP_EMISSAO", vxdb::FieldType::Date, 0},
        {"DUP_VENCIMENTO", vxdb::FieldType::Date, 0},      {"DUP_VALOR", vxdb::FieldType::BCD, 18},
        {"DUP_NUMERO", vxdb::FieldType::String, 100},      {"DUP_FATURA", vxdb::FieldType::String, 100},
        {"DUP_CLINOME", vxdb::FieldType::String, 100},     {"DUP_CLIENDERECO", vxdb::FieldType::String, 100},
        {"DUP_CLICEP", vxdb::FieldType::String, 10},       {"DUP_CLICIDADE", vxdb::FieldType::String, 100},
        {"DUP_CLIUF", vxdb::FieldType::String, 5},         {"DUP_CLICPF", vxdb::FieldType::String, 100},
        {"DUP_CLIIE", vxdb::FieldType::String, 100},
    };
    // The field definitions must all be in before the dataset is created below. Only the BCD value
    // takes decimals, four of them.
    for (const auto &c : campos)
        DUP.AddFieldDef(QLatin1String(c.nome), c.tipo, c.tamanho, c.tipo == vxdb::FieldType::BCD ? 4 : 0);
    // The form's dataset lives as long as the form.
    DUP.CreateDataSet();

    RlDuplicata.title = QStringLiteral("Duplicata");
    PageSetup &p = RlDuplicata.page;
    p.marginLeftMm = p.marginTopMm = p.marginRightMm = p.marginBottomMm = 5;
    RlDuplicata.source = &m_fonte;
    // The sheet is chosen when printing starts and not here, because duplicata_start sets
    // MeiaFolha only after the constructor has run.
    RlDuplicata.BeforePrint = [this](Report &r) {
        if (MeiaFolha)
            relcredito::meiaFolha(r.page);
    };

    Band *b = RlBand = RlDuplicata.addBand(BandType::Detail, 478);
    b->name = QStringLiteral("RlBand");
    // The frame is 4 units shorter than the band, which leaves a gap below it.
    relcredito::quadro(b, 0, 0, 755, 474);
    // The issuer beside the logo.
    RlLogo = b->add<Image>();
    RlLogo->left = 8;
    RlLogo->top = 8;
    RlLogo->width = 140;
    RlLogo->height = 100;
    RlLogo->scaled = true;
    RlFavNome = rotulo(b, 159, 10, 390, 20, QString(), 12, true);
    RlFavEndereco = rotulo(b, 161, 34, 390, 16, QString(), 8);
    RlFavCidade = rotulo(b, 161, 50, 390, 16, QString(), 8);
    RlFavFone = rotulo(b, 161, 66, 390, 16, QString(), 8);
    m_campos.liga(rotulo(b, 161, 82, 190, 16, QString(), 8), "DUP_FAFCPF");
    m_campos.liga(rotulo(b, 355, 82, 190, 16, QString(), 8), "DUP_FAVIE");
    rotulo(b, 560, 10, 186, 26, QStringLiteral("DUPLICATA"), 18, true, Alignment::Center);
    rotulo(b, 560, 50, 100, 16, QStringLiteral("Data de Emissão:"), 8, true);
    m_campos.liga(rotulo(b, 662, 50, 84, 16, QString(), 8), "DUP_EMISSAO", relcredito::TCampos::Data);

    // The bill's numbers.
    const double topo = 114, cols[] = {26, 166, 306, 446, 560, 755};
    // Five columns run between the six edges in cols, 140, 140, 140, 114 and 195 units wide. The
    // box starts at 114, just under the logo's lower edge at 108.
    relcredito::quadro(b, cols[0], topo, cols[5] - cols[0], 64);
    // Only the four inner edges get a line, as the frame already draws the outer two.
    for (int i = 1; i < 5; ++i) {
        // The bill's two columns share the caption "DUPLICATA" above them.
        const double recuo = i == 2 ? 16 : 0;
        Draw *d = b->add<Draw>();
        d->shape = Draw::VerticalLine;
        d->left = cols[i];
        d->top = topo + recuo;
        d->width = 1;
        // What the line loses at the top it also loses in height, so all of them end at 178: the
        // shortened one starts at 130 and is 48 high.
        d->height = 64 - recuo;
    }
    // Closes the shared caption off from the two below it, so it spans only the second and third
    // columns.
    relcredito::linha(b, cols[1], topo + 16, cols[3] - cols[1]);
    relcredito::linha(b, cols[0], topo + 34, cols[5] - cols[0]);
    rotulo(b, cols[0], topo + 2, 140, 14, QStringLiteral("FATURA"), 7, true, Alignment::Center);
    rotulo(b, cols[0], topo + 18, 140, 14, QStringLiteral("NÚMERO"), 7, false, Alignment::Center);
    rotulo(b, cols[1], topo + 2, 280, 14, QStringLiteral("DUPLICATA"), 7, true, Alignment::Center);
    rotulo(b, cols[1], topo + 18, 140, 14, QStringLiteral("VALOR"), 7, false, Alignment::Center);
    rotulo(b, cols[2], topo + 18, 140, 14, QStringLiteral("NÚMERO DE ORDEM"), 7, false, Alignment::Center);
    rotulo(b, cols[3], topo + 2, 114, 30, QStringLiteral("VENCIMENTO"), 7, true, Alignment::Center);
    rotulo(b, cols[4], topo + 2, 195, 14, QStringLiteral("PARA USO DA"), 7, true, Alignment::Center);
    rotulo(b, cols[4], topo + 18, 195, 14, QStringLiteral("INSTITUIÇÃO FINANCEIRA"), 7, true,
           Alignment::Center);
    m_campos.liga(rotulo(b, cols[0], topo + 40, 140, 18, QString(), 10, true, Alignment::Center),
                  "DUP_FATURA");
    m_campos.liga(rotulo(b, cols[1], topo + 40, 140, 18, QString(), 10, true, Alignment::Center), "DUP_VALOR",
                  relcredito::TCampos::Moeda);
    m_campos.liga(rotulo(b, cols[2], topo + 40, 140, 18, QString(), 10, true, Alignment::Center),
                  "DUP_NUMERO");
    m_campos.liga(rotulo(b, cols[3], topo + 40, 114, 18, QString(), 10, true, Alignment::Center),
                  "DUP_VENCIMENTO", relcredito::TCampos::Data);

    // The issuer's name along the left edge.
    RlEmitente = rotulo(b, 4, 186, 18, 280, QStringLiteral("EMITENTE"), 8, true, Alignment::Center);
    // The caption given above is a placeholder: RlBandBeforePrint replaces it with the issuer's
    // name. The narrow, tall box of 18 by 280 suits text turned by 90 degrees.
    RlEmitente->angle = 90;

    rotulo(b, 30, 190, 100, 16, QStringLiteral("Valor por Extenso"), 8, true);
    // Not bound through m_campos, because no field holds the amount in words; RlBandBeforePrint
    // derives it from DUP_VALOR.
    RlExtenso = relcredito::memo(b, 130, 188, 616, 34, 9);
    RlExtenso->name = QStringLiteral("RlExtenso");
    relcredito::quadro(b, 128, 186, 620, 38);

    // Top of the customer's first row; the others follow every 18 units, so the fifth is at 306.
    // Moving this value moves the whole block.
    const double linhas = 234;
    rotulo(b, 30, linhas, 120, 16, QStringLiteral("NOME DO SACADO:"), 8, true);
    m_campos.liga(rotulo(b, 152, linhas, 594, 16, QString(), 8), "DUP_CLINOME");
    rotulo(b, 30, linhas + 18, 120, 16, QStringLiteral("ENDEREÇO:"), 8, true);
    m_campos.liga(rotulo(b, 152, linhas + 18, 594, 16, QString(), 8), "DUP_CLIENDERECO");
    rotulo(b, 30, linhas + 36, 40, 16, QStringLiteral("CEP:"), 8, true);
    m_campos.liga(rotulo(b, 70, linhas + 36, 100, 16, QString(), 8), "DUP_CLICEP");
    rotulo(b, 180, linhas + 36, 70, 16, QStringLiteral("MUNICÍPIO:"), 8, true);
    m_campos.liga(rotulo(b, 252, linhas + 36, 300, 16, QString(), 8), "DUP_CLICIDADE");
    rotulo(b, 600, linhas + 36, 30, 16, QStringLiteral("EST:"), 8, true);
    m_campos.liga(rotulo(b, 632, linhas + 36, 60, 16, QString(), 8), "DUP_CLIUF");
    rotulo(b, 30, linhas + 54, 140, 16, QStringLiteral("PRAÇA DE PAGAMENTO:"), 8, true);
    // The place of payment is the issuer's city, not the customer's. It has a field of its own
    // because DUP_FAVBAIRROCID also carries the state and postal code.
    m_campos.liga(rotulo(b, 172, linhas + 54, 574, 16, QString(), 8), "DUP_FAVCIDADE");
    rotulo(b, 30, linhas + 72, 130, 16, QStringLiteral("CNPJ / CPF (MF) Nº:"), 8, true);
    m_campos.liga(rotulo(b, 162, linhas + 72, 230, 16, QString(), 8), "DUP_CLICPF");
    rotulo(b, 420, linhas + 72, 90, 16, QStringLiteral("INSC. EST Nº:"), 8, true);
    m_campos.liga(rotulo(b, 512, linhas + 72, 234, 16, QString(), 8), "DUP_CLIIE");

    RlAceite = relcredito::memo(b, 30, 334, 716, 34, 8);
    rotulo(b, 30, 410, 200, 16, QStringLiteral("Em: ____/____/________"), 8);
    rotulo(b, 30, 430, 200, 16, QStringLiteral("Data do Aceite"), 8, true);
    relcredito::linha(b, 250, 426, 230);
    rotulo(b, 250, 430, 230, 16, QStringLiteral("Assinatura do Sacado"), 8, true, Alignment::Center);
    relcredito::linha(b, 510, 426, 236);
    rotulo(b, 510, 430, 236, 16, QStringLiteral("Assinatura do Emitente"), 8, true, Alignment::Center);
    // One handler serves every bill, so it must set each of the controls it touches again for each
    // record, leaving nothing over from the bill before.
    b->BeforePrint = [this](Band &, bool &) { RlBandBeforePrint(); };
}

void TFrmDuplicata::RlBandBeforePrint()
{
    auto texto = [this](const char *nome) { return DUP.FieldByName(QLatin1String(nome)).AsString(); };
    // An empty path or a missing file counts as no logo. The test is made as the bill prints, so
    // the file must still be there then.
    const bool comLogo = !Logotipo.isEmpty() && QFileInfo::exists(Logotipo);
    RlLogo->visible = comLogo;
    if (comLogo)
        CarregaFotoFR(Logotipo, RlLogo);
    // Without a logo the issuer's lines move 142 units left into its space, from 159 to 17 and
    // from 161 to 19. Both positions are assigned each time, so the outcome does not depend on an
    // earlier bill.
    RlFavNome->left = comLogo ? 159 : 17;
    for (Label *l : {RlFavEndereco, RlFavCidade, RlFavFone})
        l->left = comLogo ? 161 : 19;
    RlFavNome->caption = texto("DUP_FAVNOME");
    RlFavEndereco->caption = texto("DUP_FAVENDERECO");
    RlFavCidade->caption = texto("DUP_FAVBAIRROCID");
    RlFavFone->caption = texto("DUP_FAVFONE");
    RlEmitente->caption = texto("DUP_FAVNOME");
    const rtl::Currency valor = DUP.FieldByName(QStringLiteral("DUP_VALOR")).AsCurrency();
    // The words are computed from the bill's own value and then padded, so the unused part of the
    // memo is filled with asterisks.
    RlExtenso->lines = vxrelduplicata::ExtensoPreenchido(Extenso(valor.toDouble(), true));
    RlAceite->lines =
        QStringLiteral("Reconhecemos a exatidão desta duplicata de venda mercantil, na importância "
                       "acima que pagaremos a ") +
        texto("DUP_FAVNOME") + QStringLiteral(" ou à sua ordem, na praça e vencimento indicados.");
    // Fills the labels bound in the constructor; those set above are not among them.
    m_campos.preenche(DUP);
}

void duplicata_start(const QString &logotipo, bool meiaFolha)
{
    TraceExec("duplicata_start", "RELDUP01");
    // Logotipo and MeiaFolha are read only at print time, so setting them after construction is
    // enough. The finished form then replaces any document still open, whose bills are lost.
    auto f = std::make_unique<TFrmDuplicata>();
    f->Logotipo = logotipo;
    f->MeiaFolha = meiaFolha;
    duplicataAtual() = std::move(f);
}

void duplicata_add(const QString &favNome, const QString &favEndereco, const QString &favNumero,
                   const QString &favComplemento, const QString &favBairro, const QString &favCidade,
                   const QString &favUF, const QString &favCEP, const QString &favCPF, const QString &favIE,
                   const QString &favFone, const QString &cliNome, const QString &cliEndereco,
                   const QString &cliNumero, const QString &cliComplemento, const QString &cliBairro,
                   const QString &cliCidade, const QString &cliUF, const QString &cliCEP,
                   const QString &cliCPF, const QString &cliIE, const QDate &emissao, const QDate &vencimento,
                   rtl::Currency valor, const QString &numero, const QString &fatura)
{
    TraceExec("duplicata_add", "RELDUP02");
    // With no document open the bill is silently dropped.
    TFrmDuplicata *f = duplicataAtual().get();
    if (!f)
        return;
    // Joins the address parts that are not blank. "Rua A", "10", "Sala 2" and "Centro" give "Rua
    // A, 10, Sala 2, Centro"; with number and complement blank the result is "Rua A, s/n, Centro".
    // The text for a missing number brings its own comma, as it follows the street directly.
    auto endereco = [](const QString &rua, const QString &num, const QString &semNumero,
                       const QString &compl_, const QString &bairro) {
        QString t = rua + (num.trimmed().isEmpty() ? semNumero : QStringLiteral(", ") + num);
        if (!compl_.trimmed().isEmpty())
            t += QStringLiteral(", ") + compl_;
        if (!bairro.trimmed().isEmpty())
            t += QStringLiteral(", ") + bairro;
        return t;
    };
    // Gives "Cidade/UF", followed by " - CEP: " and the code only when there is one, so no caption
    // is left without a value.
    QString cidade = favCidade + QStringLiteral("/") + favUF;
    if (!favCEP.trimmed().isEmpty())
        cidade += QStringLiteral(" - CEP: ") + favCEP;
    vxdb::MemDataSet &d = f->DUP;
    auto poe = [&d](const char *nome, const QString &v) {
        d.FieldByName(QLatin1String(nome)).setAsString(v);
    };
    d.Append();
    poe("DUP_FAVNOME", favNome);
    poe("DUP_FAVFONE", favFone);
    poe("DUP_FAVENDERECO",
        endereco(favEndereco, favNumero, QStringLiteral(", s/n"), favComplemento, favBairro));
    // Despite the field's name the district is not in it: it goes at the end of the address, and
    // this holds city, state and postal code.
    poe("DUP_FAVBAIRROCID", cidade);
    // The field is spelled this way in the definitions and in the label binding too; the three
    // must stay the same for the value to print.
    poe("DUP_FAFCPF", favCPF);
    poe("DUP_FAVIE", favIE);
    poe("DUP_FAVCIDADE", favCidade);
    d.FieldByName(QStringLiteral("DUP_EMISSAO")).setAsDate(emissao);
    d.FieldByName(QStringLiteral("DUP_VENCIMENTO")).setAsDate(vencimento);
    d.FieldByName(QStringLiteral("DUP_VALOR")).setAsCurrency(valor);
    poe("DUP_NUMERO", numero);
    poe("DUP_FATURA", fatura);
    poe("DUP_CLINOME", cliNome);
    poe("DUP_CLIENDERECO",
        endereco(cliEndereco, cliNumero, QStringLiteral(", S/N"), cliComplemento, cliBairro));
    poe("DUP_CLICEP", cliCEP);
    poe("DUP_CLICIDADE", cliCidade);
    poe("DUP_CLIUF", cliUF);
    poe("DUP_CLICPF", cliCPF);
    poe("DUP_CLIIE", cliIE);
    d.Post();
}

void duplicata_end()
{
    TraceExec("duplicata_end", "RELDUP03");
    // Taking the form out first leaves duplicataAtual empty during the preview, while the local
    // pointer keeps the report and its dataset alive until the function returns.
    std::unique_ptr<TFrmDuplicata> f = std::move(duplicataAtual());
    if (!f)
        return;
    preview_visualizar(f->RlDuplicata);
}
