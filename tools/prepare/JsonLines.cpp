/*
 * Turns JSON objects, one per line, into rows with fixed columns. start() takes the columns from
 * the first line's keys and must succeed before fields() is of use, which looks up those keys in
 * each later line.
 */
#include "JsonLines.h"

#include <Poco/Exception.h>
#include <Poco/JSON/Object.h>
#include <Poco/JSON/ParseHandler.h>
#include <Poco/JSON/Parser.h>

#include <sstream>

namespace {

// The object on `line`, keys in the order written; null when it is no object.
Poco::JSON::Object::Ptr objectOn(std::string_view line) {
    try {
        // true keeps the keys in the order written, which becomes the column order.
        Poco::JSON::Parser parser(new Poco::JSON::ParseHandler(true));
        const Poco::Dynamic::Var parsed = parser.parse(std::string(line));
        if (parsed.type() == typeid(Poco::JSON::Object::Ptr)) {
            return parsed.extract<Poco::JSON::Object::Ptr>();
        }
    } catch (const Poco::Exception&) {
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::string textOf(const Poco::Dynamic::Var& value) {
    // A JSON null becomes an empty text; convert() below would throw on an empty value.
    if (value.isEmpty()) {
        return "";
    }
    std::ostringstream text;
    if (value.type() == typeid(Poco::JSON::Object::Ptr)) {
        value.extract<Poco::JSON::Object::Ptr>()->stringify(text);
        return text.str();
    }
    if (value.type() == typeid(Poco::JSON::Array::Ptr)) {
        value.extract<Poco::JSON::Array::Ptr>()->stringify(text);
        return text.str();
    }
    return value.convert<std::string>();
}

}  // namespace

bool JsonLines::start(std::string_view line, std::vector<std::string>& names, std::vector<std::string>& firstRow,
                      std::string& error) {
    const Poco::JSON::Object::Ptr object = objectOn(line);
    if (object.isNull()) {
        error = "its first line starts like a JSON object but is not one; JSON Lines files hold one object per line";
        return false;
    }
    keys.clear();
    for (const std::string& key : object->getNames()) {
        keys.push_back(key);
    }
    names = keys;
    // Parses the line a second time, so the first row is built by the same rules as the others.
    return fields(line, firstRow);
}

bool JsonLines::fields(std::string_view line, std::vector<std::string>& values) const {
    const Poco::JSON::Object::Ptr object = objectOn(line);
    if (object.isNull()) {
        return false;
    }
    // One value per column, whatever the line holds: with keys q and n, the line {"n":5,"x":1}
    // gives "" and "5", and x is dropped.
    values.assign(keys.size(), std::string());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (object->has(keys[k])) {
            values[k] = textOf(object->get(keys[k]));
        }
    }
    return true;
}
