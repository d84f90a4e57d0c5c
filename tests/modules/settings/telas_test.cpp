// The pages built offscreen for editions with and without each switch and
// with and without a SAT in use: which tabs and controls show, and every
// page saved to build/screens/settings_*.png to be looked at.
#include "config_fixture.h"

#include "bibglobal.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

using configtest::ConfigTest;

namespace {

class ConfigTelas : public ConfigTest
{
  protected:
    // The edition and the SAT entry are set before montar(), because the pages decide while being
    // built what to show. A filled VINCULO stands for a SAT in use, an empty one for none.
    void usar(const char *edicao, bool sat)
    {
        SistemaIdentificacao = QString::fromLatin1(edicao);
        SaveConfig(QStringLiteral("SAT"), QStringLiteral("VINCULO"),
                   sat ? QStringLiteral("c2F0") : QString());
        montar();
        pc->show();
        QApplication::processEvents();
    }
    // Tells whether a control is shown, and checks on the way that its label, if it has one, is
    // shown or hidden with it.
    bool mostrado(const char *controle) const
    {
        QWidget *w = paginas->Controle(QString::fromLatin1(controle));
        EXPECT_NE(w, nullptr) << controle;
        // isHidden() looks at the control's own flag. isVisible() would also be false for a
        // control on a tab that is not the current one.
        const bool visivel = w && !w->isHidden();
        if (QLabel *l = paginas->Rotulo(QString::fromLatin1(controle))) {
            EXPECT_EQ(!l->isHidden(), visivel) << controle;
        }
        return visivel;
    }
    // The path is split at "/", so "PDV/CONSUMAÇÃO" means the tab CONSUMAÇÃO inside PDV.
    bool aba(const QString &caminho) const { return paginas->PaginaVisivel(caminho.split(QLatin1Char('/'))); }

    // Shows the page (every tab of its path chosen) and saves it.
    void salvarPagina(const QStringList &caminho, const QString &prefixo)
    {
        // Goes down one level per step. For the path A, B, C it selects A in the outer tabs, B in
        // the tabs found under A, and C in those under A, B. After the last title there is no
        // inner tab widget to ask for.
        QTabWidget *dono = pc.get();
        for (int n = 1; n <= caminho.size(); ++n) {
            for (int i = 0; i < dono->count(); ++i)
                if (dono->tabText(i) == caminho.at(n - 1))
                    dono->setCurrentIndex(i);
            if (n < caminho.size())
                dono = paginas->Abas(caminho.mid(0, n));
        }
        QApplication::processEvents();
        // ASCII file names: accents dropped, other signs as "-".
        QString nome = (prefixo + QLatin1Char('_') + caminho.join(QLatin1Char('_')))
                           .normalized(QString::NormalizationForm_D);
        // The decomposed form splits "Ç" into "C" and a combining mark, and the mark is dropped as
        // non-ASCII: "VIDRAÇARIA" gives "VIDRACARIA", while the spaces of "IMPRESSORAS DE CUPOM"
        // become "-".
        QString ascii;
        for (QChar ch : nome)
            if (ch.unicode() < 128)
                ascii += (ch.isLetterOrNumber() || ch == QLatin1Char('_')) ? ch : QLatin1Char('-');
        nome = ascii;
        apptest::saveScreen(pc.get(), QStringLiteral("settings_") + nome);
    }
    void salvarTodas(const QString &prefixo)
    {
        // Hidden pages are skipped, so the set of images differs from one edition to another.
        for (const vxconfig::TPagina &p : vxconfig::Paginas())
            if (paginas->PaginaVisivel(p.caminho))
                salvarPagina(p.caminho, prefixo);
    }
};

TEST_F(ConfigTelas, EstaEdicaoSemSat)
{
    usar("TERVALO", false);
    // A hidden tab still counts and keeps its title: VIDRAÇARIA is at index 8 here although its
    // page is not visible.
    EXPECT_EQ(pc->count(), 9);
    EXPECT_EQ(pc->tabText(0), QStringLiteral("GERAL"));
    EXPECT_EQ(pc->tabText(8), QStringLiteral("VIDRAÇARIA"));
    EXPECT_TRUE(aba(QStringLiteral("NOTAS FISCAIS")));
    EXPECT_FALSE(aba(QStringLiteral("VIDRAÇARIA")));
    EXPECT_FALSE(aba(QStringLiteral("PDV/CONSUMAÇÃO")));
    EXPECT_TRUE(aba(QStringLiteral("IMPRESSORAS/IMPRESSORAS DE CUPOM/IMPRESSORA PADRÃO")));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(aba(QStringLiteral("IMPRESSORAS/IMPRESSORAS DE CUPOM/COZINHA %1").arg(i)));
    for (const char *c : {"MenSer1", "MenSer5", "MemEquip", "CkObsOS", "CkImpObsOS", "CbImpOs"})
        EXPECT_TRUE(mostrado(c)) << c;
    for (const char *c : {"EdtTitLoca", "MenLoc", "CkImpObsLoca", "EdtReserva1", "EdtReserva2",
                          "CkAutoProduz", "CbImpProdCozinha", "CbImpOrdemProdCupom", "CbImpEtiquProd",
                          "DBMemo7", "CbImpSat", "CkPedeCPFPDV", "CkMostraStatusNet"})
        EXPECT_FALSE(mostrado(c)) << c;
    EXPECT_EQ(paginas->Rotulo(QStringLiteral("MenSer1"))->text(),
              QStringLiteral("Texto a ser impresso nas O.S (COMPROVANTE DE ENTRADA):"));
    // The explanations of the pages are there.
    int notas = 0;
    // Labels are recognised by how their text begins, so the rest of an explanation can be
    // reworded without touching this test.
    for (const QLabel *l : pc->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("No retaguarda você sempre verá")) ||
            l->text().startsWith(QStringLiteral("*observação: a definição do TIPO DE SEGURANÇA")) ||
            l->text().startsWith(QStringLiteral("Caso seu certificado seja A1 recomendamos")) ||
            l->text().startsWith(QStringLiteral("Observação: será possível conceder desconto")))
            ++notas;
    EXPECT_EQ(notas, 4);
    salvarTodas(QStringLiteral("tervalo"));
}

TEST_F(ConfigTelas, CadaChaveDeEdicaoEOSatMostramOQueLhesCabe)
{
    struct Caso
    {
        const char *edicao;
        bool sat;
        // Names that must be shown and names that must be hidden under the case's edition. A
        // control or tab in neither list is not checked.
        std::vector<const char *> mostrados, ocultos;
        std::vector<const char *> abas, abasOcultas;
    };
    // The cases are chosen to contrast: CbImpSat is expected with a SAT in use and absent in
    // VELTRISA without one, and the VIDRAÇARIA tab is visible in VELTRISA but hidden in the other
    // three.
    const std::vector<Caso> casos{
        {"BRELANO BASE",
         false,
         {},
         {"MenSer1", "MemEquip", "CbImpOs", "MenLoc", "EdtReserva1", "CkAutoProduz"},
         {"SAT CF-e", "PDV", "IMPRESSORAS"},
         {"NOTAS FISCAIS", "VIDRAÇARIA", "PDV/CONSUMAÇÃO"}},
        {"NIVARTE",
         true,
         {"EdtReserva1", "EdtReserva2", "CkAutoProduz", "CbImpProdCozinha", "CbImpOrdemProdCupom",
          "CbImpEtiquProd", "DBMemo7", "CbImpSat"},
         {"MenSer1", "MenLoc", "CkPedeCPFPDV"},
         {"NOTAS FISCAIS", "PDV/CONSUMAÇÃO", "IMPRESSORAS/IMPRESSORAS DE CUPOM/COZINHA 1",
          "IMPRESSORAS/IMPRESSORAS DE CUPOM/COZINHA 4"},
         {"VIDRAÇARIA"}},
        {"VELTRISA",
         false,
         {"CbImpEtiquProd"},
         {"CkAutoProduz", "EdtReserva1", "DBMemo7", "CbImpSat"},
         {"VIDRAÇARIA"},
         {"PDV/CONSUMAÇÃO", "IMPRESSORAS/IMPRESSORAS DE CUPOM/COZINHA 1"}},
        {"HALDERO",
         true,
         {"EdtTitLoca", "MenLoc", "CkImpObsLoca", "DBMemo7", "CbImpSat"},
         {"MenSer1", "CbImpEtiquProd", "CkMostraStatusNet"},
         {"NOTAS FISCAIS"},
         {"VIDRAÇARIA"}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.edicao);
        // Builds the pages anew for the case, so nothing shown for the previous edition carries
        // over.
        usar(caso.edicao, caso.sat);
        for (const char *c : caso.mostrados)
            EXPECT_TRUE(mostrado(c)) << c;
        for (const char *c : caso.ocultos)
            EXPECT_FALSE(mostrado(c)) << c;
        // Tab titles contain accents and are read as UTF-8; the control names are plain ASCII.
        for (const char *a : caso.abas)
            EXPECT_TRUE(aba(QString::fromUtf8(a))) << a;
        for (const char *a : caso.abasOcultas)
            EXPECT_FALSE(aba(QString::fromUtf8(a))) << a;
        // The prefix keeps the images of the cases apart: "BRELANO BASE" gives "brelano-base", and
        // NIVARTE with its SAT gives "nivarte-sat".
        QString prefixo = QString::fromLatin1(caso.edicao).toLower();
        prefixo.replace(QLatin1Char(' '), QLatin1Char('-'));
        salvarTodas(prefixo + (caso.sat ? QStringLiteral("-sat") : QString()));
    }
}

} // namespace
