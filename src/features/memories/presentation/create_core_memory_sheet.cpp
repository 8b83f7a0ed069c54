/*
 * Builds and runs the side sheet where a memory or announcement is written, edited, scheduled and
 * sent. The controller prepares its widgets in the constructor; open() puts them in a composer
 * sheet, fills the editor, then binds the view. Edits run from the editor through
 * syncFromDocument() into provider state held under the sheet's own key, and new items are also
 * written to a local draft. State changes come back through render(), while onStateChanged()
 * handles errors and closing. A memory keeps its title as the document's first line and offers
 * mentions; an announcement has a separate title field.
 */
#include "features/memories/presentation/create_core_memory_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/memories/domain/core_memory_editor_providers.h"
#include "features/memories/presentation/core_memory_department_dropdown.h"
#include "features/memories/presentation/core_memory_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/pickers/schedule_picker_dialog.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/states/view_binding.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/mention/mention_trigger.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The switch has no default, so the return after it serves a pick outside the named values, which
// is possible because the dropdown's callback casts a plain integer to the enum.
QString audienceLabel(const AppLocalizations &l10n, CoreMemoryAudiencePick pick)
{
    switch (pick) {
    case CoreMemoryAudiencePick::all: return l10n.memoriesAudienceAll();
    case CoreMemoryAudiencePick::onlyMe: return l10n.memoriesAudienceOnlyMe();
    case CoreMemoryAudiencePick::bod: return l10n.memoriesAudienceBod();
    case CoreMemoryAudiencePick::management: return l10n.memoriesAudienceManagement();
    case CoreMemoryAudiencePick::supervisor: return l10n.memoriesAudienceSupervisor();
    case CoreMemoryAudiencePick::department: return l10n.memoriesAudienceDepartment();
    case CoreMemoryAudiencePick::custom: return l10n.memoriesAudienceCustom();
    }
    return l10n.memoriesAudienceAll();
}

// A role name that coreMemoryAudienceRoleFromApi does not recognise is shown as its raw wire text,
// so a stored audience still lists it.
QString roleLabel(const AppLocalizations &l10n, const QString &wire)
{
    const std::optional<CoreMemoryAudienceRole> role = coreMemoryAudienceRoleFromApi(wire);
    if (!role)
        return wire;
    switch (*role) {
    case CoreMemoryAudienceRole::owner: return l10n.memoriesRoleOwner();
    case CoreMemoryAudienceRole::bod: return l10n.memoriesAudienceBod();
    case CoreMemoryAudienceRole::management: return l10n.memoriesAudienceManagement();
    case CoreMemoryAudienceRole::supervisor: return l10n.memoriesAudienceSupervisor();
    case CoreMemoryAudienceRole::staff: return l10n.memoriesRoleStaff();
    }
    return wire;
}

/// A stored audience the choices cannot say, as it is.
QString keptAudienceLabel(const AppLocalizations &l10n, const CoreMemoryKeptAudience &kept)
{
    // The roles are named only for this mode; any other kept mode gets one general label. Roles
    // keep their stored order and are joined with commas.
    if (kept.mode == u"selected_roles"_s) {
        QStringList roles;
        for (const QString &role : kept.systemRoles)
            roles.append(roleLabel(l10n, role));
        return l10n.memoriesAudienceKeptRoles(roles.join(u", "_s));
    }
    return l10n.memoriesAudienceKeptOther();
}

/// The member list's size beside the editor.
constexpr int kMentionListWidth = 300;
constexpr int kMentionListHeight = 220;

/// The characters of a delta operation's insert (an embed counts one).
qsizetype insertLength(const QJsonValue &insert)
{
    // String lengths are counted in UTF-16 units, as the editor's plain text is, so op positions
    // can be compared with an index found in that text.
    return insert.isString() ? insert.toString().size() : 1;
}

} // namespace

const Provider<ComposerFileChooser> coreMemoryFileChooserProvider{
    [](Ref &) -> ComposerFileChooser { return systemFileChooser; },
    {.name = "coreMemoryFileChooserProvider"}};

// The default launcher is a null pointer. Another one has to be supplied by overriding the
// provider, and open() passes on whatever it reads here.
const Provider<std::shared_ptr<CameraCaptureLauncher>> coreMemoryCameraProvider{
    [](Ref &) { return std::shared_ptr<CameraCaptureLauncher>(); },
    {.name = "coreMemoryCameraProvider"}};

// Joins title and body into one delta whose first line is the title; coreMemoryTextOfDocument
// takes it apart again. Title "Plan" with empty content gives three ops: "Plan" in bold large, a
// newline ending the title line, and a newline for an empty body line.
QJsonArray coreMemoryDocumentOps(const QString &title, const QString &content)
{
    QJsonArray ops;
    if (!title.isEmpty())
        ops.append(QJsonObject{
            {u"insert"_s, title},
            {u"attributes"_s, QJsonObject{{u"bold"_s, true}, {u"size"_s, u"large"_s}}}});
    // Added even when the title is empty. Without it the first line of the body would be read back
    // as the title.
    ops.append(QJsonObject{{u"insert"_s, u"\n"_s}});
    if (content.isEmpty()) {
        ops.append(QJsonObject{{u"insert"_s, u"\n"_s}});
        return ops;
    }
    // Invalid JSON and JSON that is not an array both fail the isArray() test below and end up as
    // plain text.
    const QJsonDocument parsed = QJsonDocument::fromJson(content.toUtf8());
    if (parsed.isArray()) {
        for (const QJsonValue &op : mentionTokensToEmbeds(parsed.array()))
            ops.append(op);
        return ops;
    }
    // Not a delta: shown as the text it is, never lost.
    ops.append(QJsonObject{{u"insert"_s, content + u"\n"_s}});
    return ops;
}

// Splits the document at the first newline of plainText and walks the ops to find the same point.
// With ops "Plan" and "\nBuy milk\n", the newline is at 4 and the body starts at 5. The first op
// ends at 4 and is skipped; the second covers 4 to 14, so it is kept without its first character,
// giving "Buy milk\n".
CoreMemoryDocumentText coreMemoryTextOfDocument(const QJsonArray &ops, const QString &plainText)
{
    CoreMemoryDocumentText out;
    const qsizetype newline = plainText.indexOf(u'\n');
    out.title = newline < 0 ? plainText : plainText.left(newline);
    // Title and body count together, so a document with just a title has content, while one of
    // blanks and newlines has none.
    out.hasContent = !plainText.trimmed().isEmpty();
    const QByteArray emptyBody = "[{\"insert\":\"\\n\"}]";
    // Covers "Plan" with no newline and "Plan\n" with nothing after it. The body is then a delta
    // of one newline, not an empty string, so it still parses as a document.
    if (newline < 0 || newline == plainText.size() - 1) {
        out.body = QString::fromUtf8(emptyBody);
        return out;
    }
    // Everything after the title line's own newline.
    QJsonArray rest;
    qsizetype position = 0;
    const qsizetype start = newline + 1;
    for (const QJsonValue &value : ops) {
        const QJsonObject op = value.toObject();
        const QJsonValue insert = op.value(u"insert"_s);
        const qsizetype length = insertLength(insert);
        // An op that ends exactly at the body's start belongs wholly to the title line, hence the
        // less-or-equal test.
        if (position + length <= start) {
            position += length;
            continue;
        }
        // Copying the whole op keeps its attributes when the text is cut, so formatting on the
        // remaining part survives. Just one op can straddle the start; later ones are copied
        // whole.
        QJsonObject kept = op;
        if (position < start && insert.isString())
            kept.insert(u"insert"_s, insert.toString().mid(start - position));
        rest.append(kept);
        position += length;
    }
    // Mentions leave as tokens, the form coreMemoryDocumentOps expects when it loads a body and
    // turns them into embeds.
    out.body = QString::fromUtf8(
        QJsonDocument(mentionEmbedsToTokens(rest)).toJson(QJsonDocument::Compact));
    return out;
}

// The random key gives this sheet its own instance of the editor provider, so two open sheets do
// not share state. The owner is read once here, and the same owner is used for every later draft
// read and write.
CreateCoreMemorySheetController::CreateCoreMemorySheetController(ProviderContainer &container,
                                                                 CreateCoreMemorySheetArgs args)
    : m_container(container)
    , m_args(std::move(args))
    , m_key(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_owner(container.read(coreMemoryDraftOwnerProvider))
{
    m_editor = m_container.listen(createCoreMemoryProvider(m_key),
                                  [this](const CreateCoreMemoryState &s) { onStateChanged(s); });
    // A stored draft is looked up for new items alone. When editing, m_draft stays empty and the
    // existing item fills the editor.
    if (isNew())
        m_draft =
            m_container.read(coreMemoryDraftServiceProvider)->loadBody(m_owner, m_args.initialType);
    // Must run before buildMentions(), which adds its list to this row's layout.
    buildAudienceRow();
    // The branch decides which pointers exist: an announcement has m_titleField and no
    // m_mentionList, a memory the reverse. Other methods test the type or the pointer before using
    // them.
    if (isAnnouncement())
        buildTitleField();
    else
        buildMentions();
    buildFooter();
}

CreateCoreMemorySheetController::~CreateCoreMemorySheetController() = default;

CreateCoreMemoryNotifier &CreateCoreMemorySheetController::notifier() const
{
    return m_container.read(createCoreMemoryProvider(m_key).notifier());
}

// Reads the provider on each call, so the button and close-guard callbacks see the state at the
// time they run, not at the time they were made.
const CreateCoreMemoryState &CreateCoreMemorySheetController::state() const
{
    return m_container.read(createCoreMemoryProvider(m_key));
}

// An existing item's stored type wins over initialType, and any stored type other than
// "announcement" is treated as a memory. The initial type matters just for new items.
bool CreateCoreMemorySheetController::isAnnouncement() const
{
    const CoreMemoryType type = m_args.existing && m_args.existing->type == u"announcement"_s
                                    ? CoreMemoryType::announcement
                                : m_args.existing ? CoreMemoryType::memory
                                                  : m_args.initialType;
    return type == CoreMemoryType::announcement;
}

// Creates the audience dropdown and both follow-up pickers up front. renderAudience() later fills
// the choices and shows the picker that fits, so nothing here depends on the current state.
void CreateCoreMemorySheetController::buildAudienceRow()
{
    m_audienceRow = new QWidget;
    m_audienceRow->setObjectName(u"coreMemoryAudienceRow"_s);
    auto *column = new QVBoxLayout(m_audienceRow);
    column->setContentsMargins(QMargins());
    column->setSpacing(theme().spacing.xs);
    auto *row = new QHBoxLayout;
    row->setSpacing(theme().spacing.sm);
    CommonSelectDropdown::Options options;
    // The option's value is the pick's enum number as text, written by renderAudience(). The two
    // must change together, or a choice would be stored as a different audience.
    options.onChanged = [this](const CommonSelectOption &option) {
        notifier().setAudience(static_cast<CoreMemoryAudiencePick>(option.value.toInt()));
    };
    m_audience = new CommonSelectDropdown(std::move(options), m_audienceRow);
    m_audience->setObjectName(u"coreMemoryAudience"_s);
    row->addWidget(m_audience);
    CompanyMemberTypeAhead::Options members;
    // Replaces the whole list of ids on each change, so removing a member needs no separate call.
    members.onChanged = [this](const QList<CompanyMember> &chosen) {
        QStringList ids;
        for (const CompanyMember &member : chosen)
            ids.append(member.id);
        notifier().setAudienceUserIds(ids);
    };
    m_members = new CompanyMemberTypeAhead(m_container, std::move(members), m_audienceRow);
    m_members->setObjectName(u"coreMemoryAudienceMembers"_s);
    row->addWidget(m_members);
    // The editor's picker: no search, no "Select All", always below.
    CoreMemoryDepartmentDropdown::Options departments;
    departments.onChanged = [this](QStringList ids) {
        notifier().setAudienceDepartmentIds(std::move(ids));
    };
    m_departments =
        new CoreMemoryDepartmentDropdown(m_container, std::move(departments), m_audienceRow);
    m_departments->setObjectName(u"coreMemoryAudienceDepartments"_s);
    // Both pickers take the same place in the row, so the equal width keeps the row from shifting
    // when one replaces the other.
    m_departments->setFixedWidth(m_members->width());
    m_departments->hide();
    row->addWidget(m_departments);
    row->addStretch(1);
    column->addLayout(row);
    m_audienceProblem = new QLabel(m_audienceRow);
    m_audienceProblem->setObjectName(u"coreMemoryAudienceProblem"_s);
    bindLabelStyle(m_audienceProblem, theme().text.bodySmall,
                   [](const AppTheme &t) { return t.scheme.error; });
    column->addWidget(m_audienceProblem);
}

// Announcements alone get this field. Its text comes from the existing item first, then from the
// saved draft, and is otherwise empty.
void CreateCoreMemorySheetController::buildTitleField()
{
    m_header = new QWidget;
    auto *column = new QVBoxLayout(m_header);
    column->setContentsMargins(QMargins());
    m_titleField = new QLineEdit(m_header);
    m_titleField->setObjectName(u"coreMemoryTitleField"_s);
    m_titleField->setFrame(false);
    m_titleField->setFont(theme().font(theme().text.titleMedium.withWeight(QFont::Bold)));
    m_titleField->setText(m_args.existing ? m_args.existing->title.value_or(QString())
                          : m_draft       ? m_draft->title
                                          : QString());
    // Connected after setText(), so filling in the initial title does not count as an edit.
    connect(m_titleField, &QLineEdit::textChanged, this, [this] { syncFromDocument(); });
    column->addWidget(m_titleField);
}

// Creates the buttons with neither labels nor actions; renderActions() sets both from the state.
// What is fixed here is the layout, which depends on the item's type and not on its state.
void CreateCoreMemorySheetController::buildFooter()
{
    const CoreMemoryMetrics m = coreMemoryMetrics(theme());
    m_footer = new QWidget;
    m_footer->setObjectName(u"coreMemoryActions"_s);
    auto *column = new QVBoxLayout(m_footer);
    column->setContentsMargins(0, theme().spacing.md, 0, 0);
    column->setSpacing(theme().spacing.sm);
    if (isAnnouncement()) {
        auto *row = new QHBoxLayout;
        m_forceReadLabel = new QLabel;
        // The box starts unchecked and a click just toggles the state; the visible mark is then
        // set from the state by renderActions().
        m_forceRead = new CommonCheckBox(
            false, [this] { notifier().toggleForceToRead(); }, m_forceReadLabel, m_footer);
        m_forceRead->setObjectName(u"coreMemoryForceRead"_s);
        row->addWidget(m_forceRead);
        row->addStretch(1);
        column->addLayout(row);
    }
    CommonOutlinedButton::Options outlined;
    outlined.height = m.actionHeight;
    m_draftButton = new CommonOutlinedButton(outlined, {}, m_footer);
    m_draftButton->setObjectName(u"coreMemorySaveDraft"_s);
    CommonButton::Options filled;
    filled.height = m.actionHeight;
    m_mainButton = new CommonButton(filled, {}, m_footer);
    m_mainButton->setObjectName(u"coreMemoryMainAction"_s);
    auto *row = new QHBoxLayout;
    row->setSpacing(theme().spacing.sm);
    // An announcement has the draft button on its own line above "later" and "release" side by
    // side. A memory has no later button, and its draft and main buttons share one line.
    if (isAnnouncement()) {
        column->addWidget(m_draftButton);
        // Set after the draft button was made from the same options, so the icon appears on the
        // later button and not on that one.
        outlined.leadingIconPath = u"assets/svgs/alarm_icon.svg"_s;
        m_laterButton = new CommonOutlinedButton(outlined, {}, m_footer);
        m_laterButton->setObjectName(u"coreMemoryReleaseLater"_s);
        row->addWidget(m_laterButton, 1);
        row->addWidget(m_mainButton, 1);
    } else {
        row->addWidget(m_draftButton, 1);
        row->addWidget(m_mainButton, 1);
    }
    column->addLayout(row);
}

// Hands the prepared widgets and callbacks to a guarded sheet. Returns null if no sheet was
// opened; the controller then still has no parent and the caller must delete it.
ComposerSideSheet *CreateCoreMemorySheetController::open(QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    ComposerSideSheet::Options options;
    options.topSection = m_audienceRow;
    options.editorHeader = m_header;
    options.footer = m_footer;
    options.titleMode = !isAnnouncement();
    options.placeholder =
        isAnnouncement() ? l10n.memoriesEditorBodyHint() : l10n.memoriesEditorTitleHint();
    options.bodyPlaceholder = l10n.memoriesEditorBodyHint();
    options.currentUserId = m_owner.userId;
    options.chooser = m_container.read(coreMemoryFileChooserProvider);
    options.camera = m_container.read(coreMemoryCameraProvider);
    // Uploads run detached because the callback returns nothing to wait on; their progress reaches
    // the sheet through the state and render().
    options.onAddAttachment = [this](PickedAttachment picked) {
        startDetached(
            notifier().addAttachment(picked.name, picked.path, picked.size, picked.source));
    };
    options.onRemoveAttachment = [this](QString id) { notifier().removeAttachment(id); };
    options.onRetryUpload = [this](QString id) { startDetached(notifier().retryUpload(id)); };
    options.onClearImages = [this] { notifier().clearImageAttachments(); };

    // The close guard asks these hooks instead of holding state of its own. A new item always
    // reports changes, while an existing one compares itself with its baseline.
    ComposerCloseGuard::Hooks hooks;
    hooks.isMutating = [this] { return state().submitting.has_value(); };
    hooks.canSave = [this] { return state().hasContent; };
    hooks.hasChanges = [this] { return isNew() || state().hasChanges(); };
    hooks.canCommit = [this] { return state().canRecord(); };
    // The save label uses the same isDraftEditable() test as onSavePrompted(), so the button names
    // what will be done. Change one and the other must follow.
    hooks.closePrompt = [this] {
        const AppLocalizations &texts = AppLocalizations::of(m_sheet.data());
        return ComposerCloseGuard::ClosePrompt{
            texts.memoriesClosePromptTitle(), texts.memoriesClosePromptMessage(),
            state().isDraftEditable() ? texts.memoriesSaveDraft() : texts.memoriesUpdate(),
            texts.memoriesClosePromptDiscard()};
    };
    hooks.onSave = [this]() -> QCoro::Task<> { return onSavePrompted(); };
    hooks.persistDraftBeforeClose = [this] { writeDraft(); };

    const OpenedComposerSheet opened =
        openGuardedComposerSheet(m_container, context, std::move(options), std::move(hooks));
    m_sheet = opened.sheet;
    m_guard = opened.guard;
    if (!m_sheet)
        return nullptr;
    // From here the sheet owns the controller and deletes it with itself. The callbacks above
    // capture this, and code that resumes after a wait must check that the controller still
    // exists.
    setParent(m_sheet);
    // Runs before the view is bound, so the state that render() reads already holds the item or
    // the recovered draft.
    bindEditor();
    m_binding = bindView(
        m_sheet, m_container, [this] { render(); }, createCoreMemoryProvider(m_key));
    return m_sheet;
}

// Loads the text, connects the signals, then pushes the result into the state. The order matters:
// connecting first would run syncFromDocument() during loading, before the notifier knows the item
// or its type.
void CreateCoreMemorySheetController::bindEditor()
{
    QuillTextEdit *edit = m_sheet->editor();
    // An existing item is loaded in preference to a draft; with neither, the editor is left as the
    // sheet made it. An announcement loads its body alone, since its title is in the separate
    // field.
    if (m_args.existing) {
        const CoreMemory &item = *m_args.existing;
        if (isAnnouncement())
            edit->loadBody(item.content);
        else
            edit->loadOps(coreMemoryDocumentOps(item.title.value_or(QString()), item.content));
    } else if (m_draft) {
        if (isAnnouncement())
            edit->loadBody(m_draft->body);
        else
            edit->loadOps(coreMemoryDocumentOps(m_draft->title, m_draft->body));
    }
    connect(edit, &QTextEdit::textChanged, this, [this] { syncFromDocument(); });
    if (m_mentionList) {
        // The caret moving through the text opens and closes the list as typing does.
        connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { detectMention(); });
        edit->installEventFilter(this);
        // Remembered so that eventFilter() can compare the sender by pointer without going through
        // the sheet.
        m_filteredEditor = edit;
    }

    CreateCoreMemoryNotifier &editor = notifier();
    // Three ordered steps: take over the item, replace its text with what the editor gives back,
    // then lock the baseline. Locked before the sync, a body the editor merely writes differently
    // could already count as a change.
    if (m_args.existing) {
        editor.hydrateFromExisting(*m_args.existing);
        syncFromDocument();
        editor.lockBaseline();
    } else {
        editor.setType(m_args.initialType);
        // The draft stores tags as pairs; the first part of each is the id the notifier needs.
        const CoreMemoryDraftTags tags = m_container.read(coreMemoryDraftServiceProvider)
                                             ->loadTagNames(m_owner, m_args.initialType);
        if (!tags.isEmpty()) {
            QStringList ids;
            for (const auto &tag : tags)
                ids.append(tag.first);
            editor.setTagIds(ids);
        }
        // Puts a recovered draft into the state without waiting for a keystroke. For an empty
        // document this also clears the stored draft body.
        syncFromDocument();
    }
}

// The one path from the widgets to the state, run on edits to the title or body and once after
// loading. The m_syncing flag stops a nested call if updating the state changes the text again.
void CreateCoreMemorySheetController::syncFromDocument()
{
    if (!m_sheet || m_syncing)
        return;
    m_syncing = true;
    QuillTextEdit *edit = m_sheet->editor();
    const QJsonArray ops = QJsonDocument::fromJson(edit->bodyJson()).array();
    CoreMemoryDocumentText text;
    // The announcement title is trimmed, and a title or a non-blank body is enough to count as
    // content. A memory's title is taken from its first line untrimmed.
    if (isAnnouncement()) {
        text.title = m_titleField->text().trimmed();
        text.body = QString::fromUtf8(edit->bodyJson());
        text.hasContent = !text.title.isEmpty() || !edit->toPlainText().trimmed().isEmpty();
    } else {
        text = coreMemoryTextOfDocument(ops, edit->toPlainText());
    }
    // Must come before writeDraft(), which saves what is in the state and not what is in the
    // editor.
    notifier().updateDraft(text.body, text.hasContent, text.title);
    writeDraft();
    m_syncing = false;
}

QWidget *CreateCoreMemorySheetController::mentionList() const
{
    return m_mentionList;
}

void CreateCoreMemorySheetController::buildMentions()
{
    m_mentionList = new MentionPickerOverlay<MentionableUser>(m_audienceRow);
    m_mentionList->setObjectName(u"coreMemoryMentionList"_s);
    m_mentionList->setMaximumWidth(kMentionListWidth);
    m_mentionList->hide();
    m_audienceRow->layout()->addWidget(m_mentionList);
    // The sheet's key is its own: two open editors never share a list.
    m_mentionSub = m_container.listen(coreMemoryMentionProvider(m_key),
                                      [this](const MentionPickerState &picker) {
                                          // A copy is kept because the key filter and
                                          // acceptMention() need the trigger position and query of
                                          // the list as last shown.
                                          m_mentionState = picker;
                                          renderMentions();
                                      });
}

CoreMemoryMentionNotifier &CreateCoreMemorySheetController::mentions() const
{
    return m_container.read(coreMemoryMentionProvider(m_key).notifier());
}

// An open list may still be loading or have no matches. Enter and the arrows are taken from the
// editor only when there is a row to act on.
bool CreateCoreMemorySheetController::mentionListUsable() const
{
    return m_mentionList && m_mentionState.isOpen && !m_mentionState.filtered.isEmpty();
}

// Looks at the text before the caret each time the caret moves. A selection, the title line or
// text without an "@" query closes the list. It does nothing while acceptMention() edits, since
// those caret moves are not typing.
void CreateCoreMemorySheetController::detectMention()
{
    if (!m_sheet || !m_mentionList || m_insertingMention)
        return;
    const QuillTextEdit *edit = m_sheet->editor();
    const QTextCursor caret = edit->textCursor();
    // The first line is the title, which is plain text: no mention there.
    std::optional<MentionQuery> typed;
    if (!caret.hasSelection() && caret.blockNumber() > 0)
        typed = mentionQueryAt(edit->toPlainText(), caret.position(), u'@');
    if (!typed) {
        mentions().close();
        return;
    }
    startDetached(mentions().updateQuery(typed->trigger, typed->query));
}

void CreateCoreMemorySheetController::renderMentions()
{
    if (!m_mentionList)
        return;
    m_mentionList->setVisible(m_mentionState.isOpen);
    if (!m_mentionState.isOpen)
        return;
    MentionPickerOverlay<MentionableUser>::Options options;
    options.items = m_mentionState.filtered;
    options.loading = m_mentionState.isLoading;
    options.errorText = m_mentionState.error;
    // With no matches there is no row to highlight, so -1 is passed instead of an index left from
    // an earlier list.
    options.highlightedIndex =
        m_mentionState.filtered.isEmpty() ? -1 : m_mentionState.selectedIndex;
    options.maxHeight = kMentionListHeight;
    options.maxWidth = kMentionListWidth;
    options.onSelected = [this](const MentionableUser &member) { acceptMention(member); };
    options.rowBuilder = [](const MentionableUser &member) {
        return memberMentionRow(member.name, member.email);
    };
    m_mentionList->setValue(std::move(options));
}

// Swaps the typed query for a mention chip. In "Plan\nHi @an" the "@" is at 8 and the length is
// 11, so min(2 + 1, 11 - 8) = 3 characters go. The chip takes position 8, the space 9, and the
// caret ends at 10.
void CreateCoreMemorySheetController::acceptMention(const MentionableUser &member)
{
    if (!m_sheet)
        return;
    QuillTextEdit *edit = m_sheet->editor();
    const int trigger = m_mentionState.triggerIndex;
    const int textLength = int(edit->toPlainText().size());
    // The trigger comes from the stored picker state and may no longer fit the text; outside it,
    // nothing is replaced and the list closes.
    if (trigger < 0 || trigger >= textLength) {
        mentions().close();
        return;
    }
    // "@" and the query give way to the chip and a space; the caret follows them.
    const int replaced = std::min(int(m_mentionState.query.size()) + 1, textLength - trigger);
    // Stays set until the caret has been placed, because both the edit and setTextCursor() can
    // signal a caret move and reopen the list. Text changes are still synced during this time.
    m_insertingMention = true;
    // One undo step.
    QTextCursor cursor = edit->textCursor();
    cursor.beginEditBlock();
    cursor.setPosition(trigger);
    cursor.setPosition(trigger + replaced, QTextCursor::KeepAnchor);
    // The chip is one object replacement character whose format carries the embed, and inserting
    // it replaces the selected query.
    cursor.insertText(
        QString(QChar::ObjectReplacementCharacter),
        QuillDeltaParser::embedFormat(
            MentionEmbed::fromMention(member.id, member.name, member.profile).toInsert()));
    // The plain format ends the embed here; otherwise text typed next could inherit the chip's
    // format.
    cursor.insertText(u" "_s, QTextCharFormat());
    cursor.endEditBlock();
    // textCursor() returned a copy, so the editor's own caret does not move until it is set back.
    edit->setTextCursor(cursor);
    edit->setCurrentCharFormat(QTextCharFormat());
    m_insertingMention = false;
    mentions().close();
}

// Lets the mention list use keys while the editor keeps the focus. Escape is taken whenever the
// list is open, even when empty or loading; Enter and the arrows need a usable list. Everything
// else goes on to the editor.
bool CreateCoreMemorySheetController::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as a plain object: while the sheet is torn down the editor
    // still sends events, and neither may then be read as its own class.
    if (watched != m_filteredEditor.data() ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift+Enter is left out, so a line break can still be typed while the list is open.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       !(key->modifiers() & Qt::ShiftModifier);
    const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    const bool escape = key->key() == Qt::Key_Escape && m_mentionState.isOpen;
    if (!escape && (!mentionListUsable() || (!enter && !arrow)))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape closes the list first, not the sheet.
        event->accept();
        // Once the override is accepted, Qt delivers the key as an ordinary KeyPress, and that
        // second pass through this filter does the work.
        return false;
    }
    if (escape)
        mentions().close();
    else if (arrow)
        mentions().moveSelection(key->key() == Qt::Key_Up ? -1 : 1);
    else if (const std::optional<MentionableUser> chosen = mentions().selected())
        acceptMention(*chosen);
    // The key is consumed, so Enter does not also break the line and the arrows do not also move
    // the caret.
    return true;
}

// Mirrors the state into the stored draft, kept per owner and initial type. Existing items are
// skipped, so editing one never overwrites the draft of a new one.
void CreateCoreMemorySheetController::writeDraft()
{
    if (!isNew())
        return;
    const CreateCoreMemoryState &current = state();
    const std::shared_ptr<CoreMemoryDraftPersistenceService> drafts =
        m_container.read(coreMemoryDraftServiceProvider);
    // An emptied document removes the stored body; otherwise text the user deleted would return
    // the next time the sheet opens.
    if (current.hasContent)
        drafts->saveBody(current.content, m_owner, current.title, m_args.initialType);
    else
        drafts->clearBody(m_owner, m_args.initialType);
}

void CreateCoreMemorySheetController::discardDraft()
{
    if (isNew())
        m_container.read(coreMemoryDraftServiceProvider)->clear(m_owner, m_args.initialType);
}

// Handles what must happen once per change: an error toast, or closing after success. It can run
// before open() has made the sheet, so both cases check m_sheet.
void CreateCoreMemorySheetController::onStateChanged(const CreateCoreMemoryState &current)
{
    if (current.error && current.error != m_shownError && m_sheet) {
        // Recorded before clearError(), which changes the state and can call this listener again
        // while the toast is being handled.
        m_shownError = current.error;
        showErrorToast(m_sheet, *current.error);
        notifier().clearError();
        return;
    }
    // Forgets the last error once it is cleared, so that the same message is shown again if a
    // second attempt fails in the same way.
    if (!current.error)
        m_shownError.reset();
    // m_closing keeps further state changes from closing the route a second time. The draft is
    // dropped here because its content has now been submitted.
    if (current.successClose && !m_closing && m_sheet) {
        m_closing = true;
        discardDraft();
        closeRouteOf(m_sheet);
    }
}

void CreateCoreMemorySheetController::render()
{
    if (!m_sheet)
        return;
    const CreateCoreMemoryState &current = state();
    renderAudience(current);
    renderActions(current);
    QList<ComposerAttachment> images;
    QList<ComposerAttachment> files;
    for (const UploadedFile &file : current.attachments) {
        // The upload status is converted by number, so the two enums have to keep matching values.
        ComposerAttachment shown{file.id,
                                 file.filePath,
                                 file.fileName.value_or(QString()),
                                 file.fileSize,
                                 static_cast<UploadState>(file.uploadStatus),
                                 file.uploadProgress};
        (file.fileType == FileType::Image ? images : files).append(shown);
    }
    m_sheet->setImages(images);
    m_sheet->setFiles(files);
}

// Rebuilds the choices for the item's type and shows the picker they call for. A kept audience,
// one the choices cannot express, overrides the current pick: its own label is shown and both
// pickers are hidden.
void CreateCoreMemorySheetController::renderAudience(const CreateCoreMemoryState &current)
{
    const AppLocalizations &l10n = AppLocalizations::of(m_sheet.data());
    QList<CommonSelectOption> options;
    for (CoreMemoryAudiencePick pick : coreMemoryAudiencePicksFor(current.type))
        options.append({QString::number(int(pick)), audienceLabel(l10n, pick), {}});
    m_audience->setOptions(options);
    m_audience->setHint(l10n.memoriesAudienceHint());
    m_audience->setSelectedLabel(current.keptAudience
                                     ? keptAudienceLabel(l10n, *current.keptAudience)
                                     : audienceLabel(l10n, current.audience));
    const bool custom = !current.keptAudience && current.audience == CoreMemoryAudiencePick::custom;
    m_members->setVisible(custom);
    if (custom)
        m_members->setSelectedIds(current.audienceUserIds);
    const bool department =
        !current.keptAudience && current.audience == CoreMemoryAudiencePick::department;
    // When departments are not the audience the dropdown is also closed, so an open menu does not
    // outlast its hidden field.
    m_departments->setVisible(department);
    if (department)
        m_departments->setSelectedIds(current.audienceDepartmentIds);
    else
        m_departments->close();
    const CoreMemoryAudienceProblem problem = current.audienceProblem();
    m_audienceProblem->setText(
        problem == CoreMemoryAudienceProblem::noMember       ? l10n.memoriesAudienceNoMember()
        : problem == CoreMemoryAudienceProblem::noDepartment ? l10n.memoriesAudienceNoDepartment()
                                                             : QString());
    m_audienceProblem->setVisible(problem != CoreMemoryAudienceProblem::none);
}

// Sets every label, action and loading mark from the state. A new memory offers "save draft" and
// "record", one still editable as a draft offers "edit" and "send now", and any other existing one
// just "update".
void CreateCoreMemorySheetController::renderActions(const CreateCoreMemoryState &current)
{
    const AppLocalizations &l10n = AppLocalizations::of(m_sheet.data());
    // A baseline is locked for existing items alone, so its presence tells editing from creating.
    const bool editing = current.baseline.has_value();
    const bool draftEditable = current.isDraftEditable();
    const bool canRecord = current.canRecord();
    // A kit button without an action is disabled.
    const auto when = [](bool enabled, auto action) {
        // A default-constructed action is an empty function. The callers wrap their lambdas in a
        // function type first, since a capturing lambda has no default constructor.
        return enabled ? action : decltype(action)();
    };
    if (m_forceRead) {
        m_forceRead->setChecked(current.forceToRead);
        m_forceReadLabel->setText(l10n.memoriesForceToRead());
    }
    m_draftButton->setAction(
        when(canRecord, std::function<void()>([this] { startDetached(notifier().saveDraft()); })));
    // The loading mark goes to the button whose kind of submission is running; with none running,
    // the optional is empty and the comparison is false.
    m_draftButton->setLoading(current.submitting == CoreMemorySubmitKind::draft);
    if (isAnnouncement()) {
        m_draftButton->setLabel(l10n.memoriesSaveDraft());
        m_draftButton->setVisible(draftEditable);
        m_laterButton->setLabel(editing ? l10n.memoriesReschedule() : l10n.memoriesReleaseLater());
        m_laterButton->setAction(when(
            canRecord, std::function<void()>([this] { startDetached(onSendLaterPressed()); })));
        m_mainButton->setLabel(editing ? l10n.memoriesUpdate() : l10n.memoriesRelease());
        // Updating keeps the release time already in the state, while a first release goes through
        // onReleasePressed(), which clears it.
        m_mainButton->setAction(
            when(canRecord, editing ? ButtonAction([this] { return notifier().record(); })
                                    : ButtonAction([this] { return onReleasePressed(); })));
        m_mainButton->setLoading(current.submitting == CoreMemorySubmitKind::record);
        return;
    }
    const bool sendMode = editing && draftEditable;
    m_draftButton->setVisible(!editing || draftEditable);
    m_draftButton->setLabel(sendMode ? l10n.memoriesEdit() : l10n.memoriesSaveDraft());
    m_mainButton->setLabel(!editing   ? l10n.memoriesRecord()
                           : sendMode ? l10n.memoriesSendNow()
                                      : l10n.memoriesUpdate());
    // Sending has its own condition, canSendNow(), apart from the canRecord() that governs the
    // other buttons.
    m_mainButton->setAction(
        sendMode ? when(current.canSendNow(), ButtonAction([this] { return onSendNowPressed(); }))
                 : when(canRecord, ButtonAction([this] { return onRecordPressed(); })));
    m_mainButton->setLoading(current.submitting == (sendMode ? CoreMemorySubmitKind::sendNow
                                                             : CoreMemorySubmitKind::record));
}

// True needs both a confirmation and a sheet that is still there, as the sheet can close while the
// dialog waits. The sheet pointer is held in a local, so nothing reads a member after the wait.
QCoro::Task<bool> CreateCoreMemorySheetController::confirmRecord()
{
    const QPointer<ComposerSideSheet> sheet = m_sheet;
    if (!sheet)
        co_return false;
    const AppLocalizations &l10n = AppLocalizations::of(sheet.data());
    ConfirmDialogOptions options;
    options.cancelText = l10n.cancel();
    const bool confirmed = co_await showCommonConfirmDialog(
        sheet, l10n.memoriesRecordConfirmTitle(), l10n.memoriesRecordConfirmMessage(),
        l10n.memoriesRecordConfirm(), options);
    co_return confirmed &&sheet;
}

QCoro::Task<> CreateCoreMemorySheetController::onRecordPressed()
{
    // Taken before the wait, because the controller is deleted with its sheet. The condition below
    // tests it after the dialog returns and before notifier() is used.
    const QPointer<CreateCoreMemorySheetController> self(this);
    if (!co_await confirmRecord() || !self)
        co_return;
    co_await notifier().record();
}

QCoro::Task<> CreateCoreMemorySheetController::onSendNowPressed()
{
    const QPointer<CreateCoreMemorySheetController> self(this);
    if (!co_await confirmRecord() || !self)
        co_return;
    co_await notifier().sendNow();
}

// Asks for a time, stores it in the state, then records. A cancelled dialog changes nothing.
QCoro::Task<> CreateCoreMemorySheetController::onSendLaterPressed()
{
    const QPointer<CreateCoreMemorySheetController> self(this);
    const std::optional<Instant> current = state().scheduledAt;
    std::optional<QDateTime> initial;
    // The stored instant is converted to local time for the dialog, and the chosen time is turned
    // back into an instant below.
    if (current)
        initial = current->toDateTime().toLocalTime();
    const std::optional<QDateTime> chosen = co_await SchedulePickerDialog::show(m_sheet, initial);
    if (!self || !chosen)
        co_return;
    const std::optional<Instant> at = Instant::fromDateTime(*chosen);
    // A time that cannot be converted and one the notifier refuses get the same message, and
    // nothing is recorded in either case.
    if (!at || notifier().setScheduledAt(*at) != CoreMemoryScheduleProblem::none) {
        showErrorToast(m_sheet, AppLocalizations::of(m_sheet.data()).memoriesScheduleInPast());
        co_return;
    }
    co_await notifier().record();
}

// Ends in the same record() call as onSendLaterPressed(); the scheduled time in the state is what
// tells the two apart.
QCoro::Task<> CreateCoreMemorySheetController::onReleasePressed()
{
    // Released now: a release time chosen before goes.
    notifier().setScheduledAt(std::nullopt);
    co_await notifier().record();
}

// Runs when the user chooses to save in the close prompt, so it goes straight to the notifier
// without the confirmation that onRecordPressed() asks for.
QCoro::Task<> CreateCoreMemorySheetController::onSavePrompted()
{
    if (state().isDraftEditable())
        co_await notifier().saveDraft();
    else
        co_await notifier().record();
}

// The result is a guarded pointer that becomes null when the sheet is destroyed, so callers can
// keep it but must test it before use. It is also null when there is no context or no sheet
// opened.
QPointer<CreateCoreMemorySheetController> openCreateCoreMemorySheet(ProviderContainer &container,
                                                                    QWidget *context,
                                                                    CreateCoreMemorySheetArgs args)
{
    if (!context)
        return nullptr;
    auto *controller = new CreateCoreMemorySheetController(container, std::move(args));
    if (!controller->open(context)) {
        // The sheet takes ownership only on success, so a failed open leaves the controller to be
        // deleted here.
        delete controller;
        return nullptr;
    }
    return controller;
}

} // namespace tavrin

#include "moc_create_core_memory_sheet.cpp"
