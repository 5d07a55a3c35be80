// Special sales from the back-end and local sales started when the player struggles: which run, when
// they pop up, and their purchase.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/SaleConfigs.h"

namespace engine {
class Component;
}

namespace kestova::KestovaHelper3 {

inline constexpr const char* kSpecialSales = "SpecialSales";
inline constexpr const char* kLocalSale = "local_sale";

// The room-entry step: the first running server sale not shown yet; true when it opened.
bool OpenSaleScene();
// Starts one of the candidates and shows it; true when it opened.
bool OpenLocalSale(const std::vector<LocalSaleItemConfig>& localSaleItemConfigs, std::function<void()> onClosed);
bool OpenLocalSale(std::function<void()> onClosed);
bool OpenLocalSale(const std::string& style, std::function<void()> onClosed);
// The sale button's action: every live sale, when the server clock runs.
void ShowSaleScene();
// Every live sale, local ones first; empty on any error (logged).
std::vector<SaleGroupConfig> GetSales();
std::vector<SaleGroupConfig> GetLocalScale();
nlohmann::json GetLocalSalesJsonObject();
void ClearLocalSale();
void UpdateSaleUI();
// The earliest end among the live sales; zero without a server clock or a sale.
engine::TimeSpan SaleTimeLeft();

// An offer card's completion handler joins the purchase service while the card lives.
void JoinSaleCard(engine::Component& card, const std::string& identifier, const SaleGroupItemConfig& offer);
void LeaveSaleCard(engine::Component& card);

}  // namespace kestova::KestovaHelper3
