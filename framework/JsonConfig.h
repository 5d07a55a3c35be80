// Base of the JSON records: read from text assets, or from device files holding Base64 of their JSON.
#pragma once

#include <optional>
#include <string>

namespace kestova {

// The members are defined in framework/JsonConfigDefinitions.h and instantiated next to each record type, so
// that users of a record need not parse JSON.
template <class T>
class JsonConfig {
public:
    // Nothing when there is no such text asset; defaults (logged) when its text is not a JSON object.
    static std::optional<T> Get(const std::string& fileName);
    static std::optional<T> GetDefault();
    static std::optional<T> GetPlatformDefault();

    // The device file, else (when it is missing or empty) the text asset of the same name; nothing when
    // the file holds anything but Base64 of a JSON object.
    static std::optional<T> GetPersistent(const std::string& fileName);

    // Defaults (logged with `source`) for text that is not a JSON object.
    static T FromText(const std::string& text, const std::string& source);

    std::string ToJsonText() const;

    // Replaces the device file with Base64 of the record's JSON; false (logged) when it cannot be written.
    bool Save(const std::string& fileName) const;

    T Clone() const;

private:
    T& Self() const { return const_cast<T&>(static_cast<const T&>(*this)); }
    static std::string PersistentFile(const std::string& fileName);
};

}  // namespace kestova
