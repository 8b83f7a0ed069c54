/*
 * Turns what a chat can take into an InputAttachmentPolicy, computed afresh from the arguments
 * with no state kept between calls. Both public builders fall back to nothingAttachable() as soon
 * as a refusal applies, and otherwise open up single permissions.
 */
#include "features/ai_assistant/presentation/ask_attachment_policy.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

InputAttachmentPolicy nothingAttachable()
{
    InputAttachmentPolicy policy;
    policy.allowImages = false;
    policy.allowFiles = false;
    policy.allowCamera = false;
    return policy;
}

InputAttachmentPolicy askAttachmentPolicy(bool hasCompany, bool supportsVision)
{
    if (!hasCompany || !supportsVision)
        return nothingAttachable();
    InputAttachmentPolicy policy = nothingAttachable();
    policy.allowImages = true;
    return policy;
}

// A null entry refuses nothing: documents pass with the six default extensions, and images stay
// off because no vision is stated.
InputAttachmentPolicy llmAttachmentPolicyFor(const std::optional<AiChatProvider> &entry)
{
    // Absent limits are not zero: only a stated 0 refuses everything.
    if (entry && ((entry->maxFiles && *entry->maxFiles == 0) ||
                  (entry->maxFileSize && *entry->maxFileSize == 0)))
        return nothingAttachable();
    InputAttachmentPolicy policy;
    policy.allowImages = entry && entry->supportsVision;
    policy.allowFiles = true;
    policy.allowCamera = false;
    policy.documentExtensionList =
        entry && entry->allowedExtensions && !entry->allowedExtensions->isEmpty()
            ? *entry->allowedExtensions
            : QStringList{u"pdf"_s, u"doc"_s, u"docx"_s, u"xls"_s, u"xlsx"_s, u"csv"_s};
    // Clamped as qint64 before the narrowing, so 5000000000 becomes 1000 instead of overflowing
    // int.
    if (entry && entry->maxFiles)
        policy.maxFiles = int(std::min<qint64>(*entry->maxFiles, 1000));
    if (entry && entry->maxFileSize)
        policy.maxFileSize = *entry->maxFileSize;
    return policy;
}

} // namespace tavrin::ai_assistant
