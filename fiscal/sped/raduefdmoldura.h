#pragma once
// What the blocks of the EFD file that write through the layout table share
// with each other: the reference to block 0 (whose register 0000 gives the
// layout version), the per-register counters the block 9 summary reads, and
// the writing of a line through the block's layout table, counted in the
// block's closing register.
#include "raduefdconversao.h"
#include "raduspedbase.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

class TBloco_0;
class TLinhaEFD;
struct TRegistroEFD;

class TBlocoEFDMoldura : public TRADuSPED
{
  public:
    // Block 0, whose register 0000 gives the layout version.
    TBloco_0 *Bloco_0() const { return m_bloco0; }
    void setBloco_0(TBloco_0 *valor) { m_bloco0 = valor; }

    // Lines written per register type, in the summary's order.
    const TContadoresEFD &Contadores() const { return m_contadores; }

  protected:
    TBlocoEFDMoldura(TBloco_0 *bloco0, char letra, std::span<const TRegistroEFD> leiaute,
                     std::initializer_list<const char *> contadores);

    // The layout version of block 0; raises ERADuSPEDException without block 0.
    TRADuVersaoLeiaute versao() const;
    // The block's row of a register; raises ERADuSPEDException for a code
    // outside the block's table.
    const TRegistroEFD &leiaute(std::string_view codigo) const;
    // Writes a register's line when it exists for the version and period,
    // adds it to the block's line count and to its counter. A Write hook sees
    // the line before it is added and may change it; the line still counts
    // once.
    bool gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos, int64_t &qtdLin,
                const TWriteRegistroEvent *aoGravar = nullptr);
    // The opening register's line with its movement indicator.
    void gravarAbertura(const TOpenBlocos &abertura, int64_t &qtdLin);
    // The closing register's line with the block's line count, itself
    // included, through the closing register's hooks when the block has them
    // (the lines of the Before and After hooks are not counted).
    void gravarFechamento(int64_t &qtdLin, const TWriteRegistroEvent *antes = nullptr,
                          const TWriteRegistroEvent *aoGravar = nullptr,
                          const TWriteRegistroEvent *depois = nullptr);

    TContadoresEFD m_contadores;

  private:
    TBloco_0 *m_bloco0;
    char m_letra;
    std::span<const TRegistroEFD> m_leiaute;
};
