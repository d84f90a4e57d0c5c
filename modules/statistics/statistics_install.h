#pragma once
// Registers the statistics screens by their names (the statistics menu and
// the products grid's "Estoque por Categoria" open them).
void InstallStatistics();
