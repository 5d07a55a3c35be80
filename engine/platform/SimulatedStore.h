// The in-app purchase service of a desktop build: a store that takes payments as scripted (or as the pay
// sheet answers) and keeps its unfinished transactions in a file of its own.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* ToString(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseProcessingResult { Complete, Pending };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
    // Store name -> that store's id of the product.
    std::map<std::string, std::string> storeIds;
};

struct ProductMetadata {
    std::string localizedPriceString;
    std::string isoCurrencyCode;
};

struct Product {
    ProductDefinition definition;
    // Empty until the store has sent its prices.
    std::optional<ProductMetadata> metadata;
    // Set while a purchase of it is delivered.
    std::string transactionID;
};

class StoreController {
public:
    virtual ~StoreController() = default;
    virtual const std::vector<Product>& all() const = 0;
    virtual const Product* WithID(const std::string& id) const = 0;
    virtual void InitiatePurchase(const Product& product) = 0;
    // Ends an unfinished transaction: it is not delivered again.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// What the platform would offer beyond the controller; nothing is asked of it.
class ExtensionProvider {
public:
    virtual ~ExtensionProvider() = default;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    // Complete confirms the transaction; Pending keeps it until ConfirmPendingPurchase.
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(StoreController& controller, ExtensionProvider& extensions) = 0;
};

// How the store answers one purchase.
enum class PayOutcome {
    Pay,
    Cancel,
    Fail,
    // Paid, but the completion never reaches the game in this run; the next initialisation delivers it.
    LeaveUnfinished,
    // Paid, and the completion is delivered twice.
    PayTwice,
};

struct ScriptedPurchase {
    PayOutcome outcome = PayOutcome::Pay;
    // Seconds from the purchase to the answer.
    double delay = 0;
    PurchaseFailureReason failure = PurchaseFailureReason::PaymentDeclined;
};

class SimulatedStore : public StoreController, public ExtensionProvider {
public:
    // Unfinished transactions live in `file`; a broken file is logged and moved aside.
    explicit SimulatedStore(std::filesystem::path file);

    // The catalogue and the listener; the answer comes from the next Pump.
    void Initialize(std::vector<ProductDefinition> products, StoreListener& listener);
    // Runs due answers on the caller's (main) thread; `seconds` is the time since the last call.
    void Pump(double seconds);

    // Test and window controls.
    std::optional<InitializationFailureReason> failInitialization;
    // Prices arrive only once SendPrices is called.
    bool latePrices = false;
    void SendPrices();
    // Answers of the next purchases, in order; without any, `ask` decides.
    std::deque<ScriptedPurchase> script;
    // The pay sheet: shown a product and its price, it answers through Answer.
    std::function<void(const Product& product, int request)> ask;
    void Answer(int request, PayOutcome outcome);
    // Called at named points ("store.paying", "store.paid") so a test can stop the process there.
    std::function<void(std::string_view point)> testHook;

    // Prices handed out once the store answers.
    std::map<std::string, ProductMetadata> prices;

    const std::vector<Product>& all() const override { return products_; }
    const Product* WithID(const std::string& id) const override;
    void InitiatePurchase(const Product& product) override;
    void ConfirmPendingPurchase(const Product& product) override;

    struct Transaction {
        std::string id;
        std::string product;
    };
    // Paid and not yet confirmed, as on disk.
    const std::vector<Transaction>& unfinished() const { return unfinished_; }
    int waitingAnswers() const { return static_cast<int>(asks_.size()); }

private:
    struct Due {
        double at = 0;
        std::function<void()> run;
    };
    void Later(double delay, std::function<void()> run);
    void Settle(const std::string& productId, ScriptedPurchase answer);
    void Deliver(const std::string& productId, const std::string& transaction);
    static std::string NewTransactionId();
    void Load();
    bool Write();
    Product* Find(const std::string& id);

    std::filesystem::path file_;
    StoreListener* listener_ = nullptr;
    std::vector<Product> products_;
    std::vector<Transaction> unfinished_;
    std::vector<Due> due_;
    std::map<int, std::string> asks_;
    int nextAsk_ = 1;
    double now_ = 0;
    bool initialized_ = false;
};

}  // namespace engine
