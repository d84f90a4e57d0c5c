#pragma once
// Block D of the EFD file, the fiscal documents of services (transport and
// communication): its opening register D001 with the movement indicator, its
// closing register D990 with the block's line count, and one counter per
// register type for the block 9 summary. The registers below D001 come with
// their own writers; until then the block is written in its no-data form and
// every counter stays 0.
#include "raducomponente.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"

#include <cstdint>
#include <memory>

class TBloco_0;

class TRegistroD001 : public TOpenBlocos
{
};

class TRegistroD990
{
  public:
    int64_t QTD_LIN_D = 0;
};

class TBloco_D : public TBlocoEFDMoldura
{
  public:
    explicit TBloco_D(TBloco_0 *bloco0 = nullptr);
    ~TBloco_D() override;

    TRegistroD001 *GetRegistroD001() const { return m_registroD001.get(); }
    TRegistroD990 *GetRegistroD990() const { return m_registroD990.get(); }

    void CriarRegistros() override;
    void LiberarRegistros() override;
    void LimparRegistros() override;

    // D001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroD001();
    void WriteRegistroD990();

  private:
    void criar();
    void liberar();

    std::unique_ptr<TRegistroD001> m_registroD001;
    std::unique_ptr<TRegistroD990> m_registroD990;
};

// The hooks of block D's registers, which arrive with those registers.
class TEventsBloco_D : public TRADuComponent
{
  public:
    explicit TEventsBloco_D(TBloco_D *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }
    TBloco_D *Bloco() const { return m_bloco; }

  private:
    TBloco_D *m_bloco;
};
