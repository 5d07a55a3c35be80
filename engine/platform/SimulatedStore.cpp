/*
 * Plays a shop's payment service: purchases go in, and scripted or chosen answers come back to one
 * listener. Requests queue timed actions with Later, and the listener is called only while Pump
 * runs them, so time stands still unless the owner pumps. A paid purchase goes through Settle,
 * which writes it to the unfinished list on disk before Deliver hands it to the listener. It stays
 * listed until confirmed, and a successful initialization delivers again whatever is left.
 * Initialize has to come first, since it supplies both catalogue and listener.
 */
#include "engine/platform/SimulatedStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace engine {

const char* ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

SimulatedStore::SimulatedStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// Replaces the whole catalogue, so Product pointers handed out earlier become invalid. The
// listener is kept by address and must outlive its use here.
void SimulatedStore::Initialize(std::vector<ProductDefinition> products, StoreListener& listener) {
    listener_ = &listener;
    products_.clear();
    for (auto& definition : products) products_.push_back(Product{std::move(definition), std::nullopt, {}});
    Later(0, [this] {
        if (failInitialization) {
            listener_->OnInitializeFailed(*failInitialization);
            return;
        }
        initialized_ = true;
        if (!latePrices) SendPrices();
        listener_->OnInitialized(*this, *this);
        // What was paid in an earlier run and never confirmed is delivered again.
        const auto left = unfinished_;
        // The loop walks a copy because Deliver may confirm a transaction, which erases it from
        // unfinished_.
        for (const auto& t : left) Deliver(t.product, t.id);
    });
}

// Products with no entry in prices keep the metadata they had, which is none after Initialize.
void SimulatedStore::SendPrices() {
    for (auto& product : products_) {
        auto found = prices.find(product.definition.id);
        if (found != prices.end()) product.metadata = found->second;
    }
}

void SimulatedStore::Pump(double seconds) {
    now_ += seconds;
    // Answers scheduled while running wait for their own time, even when due at once.
    std::vector<Due> ready;
    // The tolerance absorbs rounding: ten pumps of 0.1 add up to just under 1.0, yet an answer due
    // at 1.0 still runs on the tenth. Due answers run in the order they were queued, not by due
    // time.
    auto split = std::stable_partition(due_.begin(), due_.end(), [this](const Due& d) { return d.at > now_ + 1e-9; });
    std::move(split, due_.end(), std::back_inserter(ready));
    due_.erase(split, due_.end());
    for (auto& d : ready) d.run();
}

void SimulatedStore::Later(double delay, std::function<void()> run) {
    // A negative delay counts as zero. With now_ at 5, a delay of 2 gives a due time of 7.
    due_.push_back(Due{now_ + std::max(0.0, delay), std::move(run)});
}

const Product* SimulatedStore::WithID(const std::string& id) const {
    for (const auto& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

Product* SimulatedStore::Find(const std::string& id) {
    for (auto& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

void SimulatedStore::InitiatePurchase(const Product& product) {
    // Copied because the queued answers run after the caller's reference may be gone.
    const std::string id = product.definition.id;
    if (!initialized_ || !Find(id)) {
        Later(0, [this, id] {
            if (Product* p = Find(id))
                listener_->OnPurchaseFailed(*p, PurchaseFailureReason::ProductUnavailable);
            else if (listener_)
                listener_->OnPurchaseFailed(Product{{id, ProductType::Consumable, {}}, std::nullopt, {}},
                                            PurchaseFailureReason::ProductUnavailable);
        });
        return;
    }
    // A queued script entry wins over the pay sheet; with neither, the purchase is paid on the
    // next Pump.
    if (!script.empty()) {
        ScriptedPurchase answer = script.front();
        script.pop_front();
        Later(answer.delay, [this, id, answer] { Settle(id, answer); });
        return;
    }
    if (ask) {
        const int request = nextAsk_++;
        // Recorded before ask is called, so the sheet may call Answer from inside it.
        asks_[request] = id;
        ask(*Find(id), request);
        return;
    }
    Later(0, [this, id] { Settle(id, {}); });
}

void SimulatedStore::Answer(int request, PayOutcome outcome) {
    auto found = asks_.find(request);
    // An unknown or already answered request is ignored, so one request settles at most once.
    if (found == asks_.end()) return;
    const std::string id = found->second;
    asks_.erase(found);
    Later(0, [this, id, outcome] { Settle(id, ScriptedPurchase{outcome, 0, PurchaseFailureReason::PaymentDeclined}); });
}

// Cancel and Fail leave no transaction behind; the other outcomes record a payment first and
// differ only in how often it is delivered: once, twice or not in this call.
void SimulatedStore::Settle(const std::string& productId, ScriptedPurchase answer) {
    Product* product = Find(productId);
    if (!product || !listener_) return;
    if (answer.outcome == PayOutcome::Cancel) {
        listener_->OnPurchaseFailed(*product, PurchaseFailureReason::UserCancelled);
        return;
    }
    if (answer.outcome == PayOutcome::Fail) {
        listener_->OnPurchaseFailed(*product, answer.failure);
        return;
    }
    if (testHook) testHook("store.paying");
    const std::string transaction = NewTransactionId();
    unfinished_.push_back({transaction, productId});
    // The payment is taken only once it is on disk.
    if (!Write()) {
        // Takes back the entry just added, so an unrecorded payment is not delivered later.
        unfinished_.pop_back();
        listener_->OnPurchaseFailed(*product, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    if (testHook) testHook("store.paid");
    if (answer.outcome == PayOutcome::LeaveUnfinished) return;
    Deliver(productId, transaction);
    if (answer.outcome == PayOutcome::PayTwice) Deliver(productId, transaction);
}

// The product carries the transaction id only during the ProcessPurchase call and an immediate
// confirmation. A listener that answers Pending needs its own copy of the product to confirm
// later, because the id is cleared here afterwards.
void SimulatedStore::Deliver(const std::string& productId, const std::string& transaction) {
    Product* product = Find(productId);
    if (!product) {
        LogError("Unfinished purchase " + transaction + " of \"" + productId +
                 "\" is not in the catalogue; it is kept");
        return;
    }
    product->transactionID = transaction;
    const auto result = listener_->ProcessPurchase(*product);
    if (result == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(*product);
    if (Product* again = Find(productId)) again->transactionID.clear();
}

void SimulatedStore::ConfirmPendingPurchase(const Product& product) {
    const std::string transaction = product.transactionID;
    auto it = std::find_if(unfinished_.begin(), unfinished_.end(),
                           [&](const Transaction& t) { return t.id == transaction; });
    // An id no longer listed is no error: after PayTwice, the second delivery may confirm what the
    // first already did.
    if (it == unfinished_.end()) return;
    unfinished_.erase(it);
    Write();
}

std::string SimulatedStore::NewTransactionId() {
    // Drawn afresh, not counted: the count would start again whenever this store's file is lost, and the
    // game would take a new payment for a re-delivery of an old one.
    std::random_device device;
    // Two 32-bit draws fill 64 bits, printed as 16 zero-padded hex digits; the buffer's 17th byte
    // holds the terminator.
    const uint64_t draw = (uint64_t(device()) << 32) ^ device();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(draw));
    return "sim-" + std::string(hex);
}

void SimulatedStore::Load() {
    std::error_code ec;
    // A missing file simply means there is nothing unfinished.
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto j = ParseBoundedOrThrow(JsonKind::SavedGame, text.str());
        for (const auto& t : j.at("unfinished"))
            unfinished_.push_back({t.at("id").get<std::string>(), t.at("product").get<std::string>()});
    } catch (const std::exception& e) {
        // Drops entries read before the bad one, so a file is taken whole or not at all.
        unfinished_.clear();
        std::filesystem::path aside = file_;
        // Appends to the full name, so "a.json" becomes "a.json.corrupt", and the next Write does
        // not replace the unreadable data.
        aside += ".corrupt";
        std::filesystem::rename(file_, aside, ec);
        LogError("Store transactions in " + file_.string() + " cannot be read (" + e.what() +
                 "); moved aside to " + aside.string());
    }
}

bool SimulatedStore::Write() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& t : unfinished_) list.push_back({{"id", t.id}, {"product", t.product}});
    const std::string text = nlohmann::json{{"unfinished", list}}.dump();
    std::filesystem::path temporary = file_;
    temporary += ".tmp";
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // Written beside and renamed over, so a kill leaves the old list or the new one.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // Flushed before the rename, so the new name does not point at contents still unwritten.
        // The call stands before "&& ok" so that an earlier failure still reaches fsync and close,
        // and the descriptor is released.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    // After any failure the rename is skipped and the previous list stays in place.
    if (ok) {
        std::filesystem::rename(temporary, file_, ec);
        ok = !ec;
    }
    if (!ok) LogError("Store transactions could not be written to " + file_.string());
    return ok;
}

}  // namespace engine
