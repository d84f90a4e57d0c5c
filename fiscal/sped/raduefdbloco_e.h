#pragma once
// Block E of the EFD file, the ICMS and IPI settlements: its opening register
// E001 with the movement indicator, its closing register E990 with the block's
// line count, and one counter per register type for the block 9 summary. The
// registers below E001 come with their own writers; until then the block is
// written in its no-data form and every counter stays 0.
#include "raducomponente.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"

#include <cstdint>
#include <memory>

class TBloco_0;

class TRegistroE001 : public TOpenBlocos
{
};

class TRegistroE990
{
  public:
    int64_t QTD_LIN_E = 0;
};

class TBloco_E : public TBlocoEFDMoldura
{
  public:
    explicit TBloco_E(TBloco_0 *bloco0 = nullptr);
    ~TBloco_E() override;

    TRegistroE001 *GetRegistroE001() const { return m_registroE001.get(); }
    TRegistroE990 *GetRegistroE990() const { return m_registroE990.get(); }

    void CriarRegistros() override;
    void LiberarRegistros() override;
    void LimparRegistros() override;

    // E001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroE001();
    void WriteRegistroE990();

  private:
    void criar();
    void liberar();

    std::unique_ptr<TRegistroE001> m_registroE001;
    std::unique_ptr<TRegistroE990> m_registroE990;
};

// The hooks of block E's registers, which arrive with those registers.
class TEventsBloco_E : public TRADuComponent
{
  public:
    explicit TEventsBloco_E(TBloco_E *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }
    TBloco_E *Bloco() const { return m_bloco; }

  private:
    TBloco_E *m_bloco;
};
