/*
 * Turns a register's layout row and the caller's values into a line of the block, and keeps the
 * block's line count and the per-register counters in step with what was written. Ordinary
 * registers and the opening one go through gravar; the closing one builds its own line, because it
 * prints the count. The closing line must therefore come last. Every line takes its layout version
 * from block 0, which has to be set before the first is written.
 */
#include "raduefdmoldura.h"

#include "raduefdbloco_0.h"
#include "raduefdleiaute.h"

TBlocoEFDMoldura::TBlocoEFDMoldura(TBloco_0 *bloco0, char letra, std::span<const TRegistroEFD> leiaute,
                                   std::initializer_list<const char *> contadores)
    : m_contadores(contadores), m_bloco0(bloco0), m_letra(letra), m_leiaute(leiaute)
{
}

TRADuVersaoLeiaute TBlocoEFDMoldura::versao() const
{
    if (!m_bloco0)
        throw ERADuSPEDException(QStringLiteral("O bloco %1 não tem o bloco 0 de que lê o registro 0000.")
                                     .arg(QLatin1Char(m_letra)));
    return m_bloco0->VersaoLeiaute();
}

const TRegistroEFD &TBlocoEFDMoldura::leiaute(std::string_view codigo) const
{
    return RegistroDoBlocoEFD(m_leiaute, codigo, m_letra);
}

bool TBlocoEFDMoldura::gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos,
                              int64_t &qtdLin, const TWriteRegistroEvent *aoGravar,
                              const QDate &dataDoPeriodo)
{
    QString linha =
        MontarLinhaEFD(*this, registro, versao(), dataDoPeriodo.isValid() ? dataDoPeriodo : DT_INI(), campos);
    // A register that does not exist for the version and period leaves both counts as they were.
    if (linha.isEmpty())
        return false;
    // The hook runs before the line is moved away below; afterwards `linha` no longer holds it.
    if (aoGravar && *aoGravar)
        (*aoGravar)(linha);
    AdicionarLinha(std::move(linha), true);
    qtdLin += 1;
    m_contadores.Somar(QLatin1StringView(registro.codigo));
    return true;
}

void TBlocoEFDMoldura::gravarAbertura(const TOpenBlocos &abertura, int64_t &qtdLin)
{
    const std::string codigo = std::string(1, m_letra) + "001";
    gravar(
        leiaute(codigo), [&](TLinhaEFD &l) { l.Inteiro(abertura.IND_MOV); }, qtdLin);
}

void TBlocoEFDMoldura::gravarFechamento(int64_t &qtdLin, const TWriteRegistroEvent *antes,
                                        const TWriteRegistroEvent *aoGravar,
                                        const TWriteRegistroEvent *depois)
{
    const std::string codigo = std::string(1, m_letra) + "990";
    if (antes)
        gancho(*antes);
    // The closing line counts itself.
    qtdLin += 1;
    // With 41 lines counted before it, the field reads 42. The per-register counters are not
    // touched here.
    QString linha =
        MontarLinhaEFD(*this, leiaute(codigo), versao(), DT_INI(), [&](TLinhaEFD &l) { l.Inteiro(qtdLin); });
    if (aoGravar && *aoGravar)
        (*aoGravar)(linha);
    AdicionarLinha(std::move(linha), true);
    if (depois)
        gancho(*depois);
}
