#pragma once
// What the blocks of the EFD file that write through the layout table share
// with each other: the reference to block 0 (whose register 0000 gives the
// layout version), the per-register counters the block 9 summary reads, and
// the writing of a line through the block's layout table, counted in the
// block's closing register.
#include "raduefdconversao.h"
#include "raduefdgrupos.h"
#include "raduspedbase.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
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
    // once. The period's conditions look at DT_INI, or at `dataDoPeriodo`
    // for a register whose form goes by another date of the period.
    bool gravar(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos, int64_t &qtdLin,
                const TWriteRegistroEvent *aoGravar = nullptr, const QDate &dataDoPeriodo = QDate());
    // The opening register's line with its movement indicator.
    void gravarAbertura(const TOpenBlocos &abertura, int64_t &qtdLin);
    // The closing register's line with the block's line count, itself
    // included, through the closing register's hooks when the block has them
    // (the lines of the Before and After hooks are not counted).
    void gravarFechamento(int64_t &qtdLin, const TWriteRegistroEvent *antes = nullptr,
                          const TWriteRegistroEvent *aoGravar = nullptr,
                          const TWriteRegistroEvent *depois = nullptr);
    // Each observation of a document (C195 and alike) with, under it, the
    // adjustments coming from it (C197 and alike) that its member `ajustes`
    // lists.
    template <class TObservacoes, class TAjustes>
    void gravarObservacoes(const TRegistroEFD &observacao, const TRegistroEFD &ajuste,
                           const TObservacoes &lista, TAjustes ajustes, int64_t &qtdLin)
    {
        for (const auto &o : lista) {
            gravar(
                observacao, [&](TLinhaEFD &l) { CamposObservacaoEFD(l, o); }, qtdLin);
            for (const auto &a : o.*ajustes)
                gravar(
                    ajuste, [&](TLinhaEFD &l) { CamposAjusteObservacaoEFD(l, a); }, qtdLin);
        }
    }

    TContadoresEFD m_contadores;

  private:
    TBloco_0 *m_bloco0;
    char m_letra;
    std::span<const TRegistroEFD> m_leiaute;
};

// The lines a block has written of one register type, as Registro<code>Count()
// of the block's class.
#define RADU_CONTADOR_EFD(codigo)                                                                            \
    int64_t Registro##codigo##Count() const                                                                  \
    {                                                                                                        \
        return m_contadores.Valor(#codigo);                                                                  \
    }

// A block whose register tree hangs from its opening register (X001), beside
// the closing register (X990) that keeps the block's line count in its member
// QtdLin: both are built with the block and built again, with the counters
// zeroed, for each new tree.
template <class TAbertura, class TFechamento, int64_t TFechamento::*QtdLin>
class TBlocoEFDArvore : public TBlocoEFDMoldura
{
  public:
    ~TBlocoEFDArvore() override { liberar(); }

    void CriarRegistros() override { criar(); }
    void LiberarRegistros() override { liberar(); }

  protected:
    TBlocoEFDArvore(TBloco_0 *bloco0, char letra, std::span<const TRegistroEFD> leiaute,
                    std::initializer_list<const char *> contadores)
        : TBlocoEFDMoldura(bloco0, letra, leiaute, contadores)
    {
        criar();
    }

    // The block's line count, in its closing register.
    int64_t &qtdLin() { return (*m_fechamento).*QtdLin; }
    // The opening line when both registers exist; whether the tree under it
    // is to be written too (the block has data).
    bool gravarAberturaComDados()
    {
        if (!m_abertura || !m_fechamento)
            return false;
        gravarAbertura(*m_abertura, qtdLin());
        return m_abertura->IND_MOV == imComDados;
    }

    std::unique_ptr<TAbertura> m_abertura;
    std::unique_ptr<TFechamento> m_fechamento;

  private:
    void criar()
    {
        m_abertura = std::make_unique<TAbertura>();
        m_fechamento = std::make_unique<TFechamento>();
        m_contadores.Zerar();
    }
    void liberar()
    {
        m_abertura.reset();
        m_fechamento.reset();
    }
};
