#pragma once
// Block 1 of the EFD file, the other information: its opening register 1001
// with the movement indicator, its closing register 1990 with the block's line
// count, and one counter per register type for the block 9 summary. The
// registers below 1001 come with their own writers; until then the block is
// written in its no-data form and every counter stays 0.
#include "raducomponente.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"

#include <cstdint>
#include <memory>

class TBloco_0;

class TRegistro1001 : public TOpenBlocos
{
};

class TRegistro1990
{
  public:
    int64_t QTD_LIN_1 = 0;
};

class TBloco_1 : public TBlocoEFDMoldura
{
  public:
    explicit TBloco_1(TBloco_0 *bloco0 = nullptr);
    ~TBloco_1() override;

    TRegistro1001 *GetRegistro1001() const { return m_registro1001.get(); }
    TRegistro1990 *GetRegistro1990() const { return m_registro1990.get(); }

    void CriarRegistros() override;
    void LiberarRegistros() override;
    void LimparRegistros() override;

    // 1001 writes its whole tree; each writes only when its register exists.
    void WriteRegistro1001();
    void WriteRegistro1990();

  private:
    void criar();
    void liberar();

    std::unique_ptr<TRegistro1001> m_registro1001;
    std::unique_ptr<TRegistro1990> m_registro1990;
};
