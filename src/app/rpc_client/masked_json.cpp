#include "app/rpc_client/masked_json.h"

#include <algorithm>

namespace {

class MaskedWriter {
public:
    MaskedWriter(std::span<const std::string_view> keys, std::size_t limit)
        : m_keys(keys)
        , m_limit(limit)
    {
    }

    void write(const nlohmann::ordered_json &value)
    {
        if (value.is_object()) {
            m_text += '{';
            for (auto member = value.begin(); member != value.end() && !full(); ++member) {
                if (member != value.begin())
                    m_text += ',';
                writeString(member.key());
                m_text += ':';
                if (std::ranges::find(m_keys, member.key()) != m_keys.end())
                    m_text += R"("***")";
                else
                    write(member.value());
            }
            m_text += '}';
        } else if (value.is_array()) {
            m_text += '[';
            for (auto element = value.begin(); element != value.end() && !full(); ++element) {
                if (element != value.begin())
                    m_text += ',';
                write(*element);
            }
            m_text += ']';
        } else if (value.is_string()) {
            writeString(value.get_ref<const std::string &>());
        } else {
            m_text += value.dump();
        }
    }

    // The text, without what a container added after writing stopped inside it.
    std::string take()
    {
        if (full())
            m_text.resize(m_cut);
        return std::move(m_text);
    }

private:
    bool full()
    {
        if (m_cut == 0 && m_text.size() > m_limit)
            m_cut = m_text.size();
        return m_cut != 0;
    }

    // A long text is escaped only as far as it can be shown: escaping works character by
    // character, so the escaped start of a text is the start of the escaped text.
    void writeString(const std::string &text)
    {
        // A few bytes past the room, so that the cut below still leaves the text past the limit.
        const std::size_t room = m_limit - std::min(m_limit, m_text.size());
        if (room >= text.size() || text.size() - room <= 4) {
            m_text += nlohmann::ordered_json(text).dump();
            return;
        }
        // Never a character cut in two: back to the first byte of the character at the cut.
        std::size_t cut = room + 4;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        std::string escaped = nlohmann::ordered_json(std::string_view(text).substr(0, cut)).dump();
        escaped.pop_back(); // its closing quote: the text goes on
        m_text += escaped;
        full();
    }

    std::span<const std::string_view> m_keys;
    std::size_t m_limit;
    std::string m_text;
    // Where writing stopped; 0 while it goes on.
    std::size_t m_cut = 0;
};

} // namespace

std::string maskedJsonText(
    const nlohmann::ordered_json &json, std::span<const std::string_view> keys, std::size_t limit)
{
    MaskedWriter writer(keys, limit);
    writer.write(json);
    return writer.take();
}
