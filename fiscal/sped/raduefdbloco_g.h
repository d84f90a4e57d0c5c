#pragma once
// Block G of the EFD file, the ICMS credit of fixed assets (CIAP): its opening
// register G001 with the movement indicator, its closing register G990 with the
// block's line count, and one counter per register type for the block 9
// summary. The registers below G001 come with their own writers; until then the
// block is written in its no-data form and every counter stays 0.
#include "raducomponente.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"

#include <cstdint>
#include <memory>

class TBloco_0;

class TRegistroG001 : public TOpenBlocos
{
};

class TRegistroG990
{
  public:
    int64_t QTD_LIN_G = 0;
};

class TBloco_G : public TBlocoEFDMoldura
{
  public:
    explicit TBloco_G(TBloco_0 *bloco0 = nullptr);
    ~TBloco_G() override;

    TRegistroG001 *GetRegistroG001() const { return m_registroG001.get(); }
    TRegistroG990 *GetRegistroG990() const { return m_registroG990.get(); }

    void CriarRegistros() override;
    void LiberarRegistros() override;
    void LimparRegistros() override;

    // G001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroG001();
    void WriteRegistroG990();

  private:
    void criar();
    void liberar();

    std::unique_ptr<TRegistroG001> m_registroG001;
    std::unique_ptr<TRegistroG990> m_registroG990;
};
