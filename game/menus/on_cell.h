#pragma once
// One cell of the merge board: its rank (−1 empty, otherwise an index into the creature model
// templates), kept in the stored settings under "skin" + the cell's object name, and the copy of
// that rank's model it shows.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class GameManager;

class OnCell : public platform::Component {
  public:
    /// Name of the scene object whose round manager holds the model templates.
    static constexpr const char* kGameManagerName = "GameManager";
    /// Tag of every cell's collider.
    static constexpr const char* kTag = "Respawn";
    /// The rank of an empty cell.
    static constexpr int kEmpty = -1;
    /// Turn of a shown model about its own vertical axis, degrees.
    static constexpr float kModelTurn = 50.0f;

    /// The scene's round manager; supplies the templates.
    platform::Ref<GameManager> GM;
    /// −1 empty, otherwise 0 to the number of templates − 1.
    int numSkin = kEmpty;
    /// The copy of the model shown in the cell; none for an empty cell.
    platform::Ref<platform::GameObject> model;

    /// Loads the rank from the stored settings and shows its model.
    void StartCell();
    /// Replaces the shown model by one for the current rank (clamped to the last template).
    void CreateModel();
    /// Sets and stores the rank (clamped to the last template); the shown model stays until the
    /// next `CreateModel`.
    void SetNumSkin(int n);

    /// Number of model templates the cell can show (0 without a round manager).
    int templateCount() const;

    /// Cells "1" to this number are written by the board's first-time setup.
    static constexpr int kSetupCells = 20;
    /// The rank the first-time setup gives the cell named `cellName`: rank 0 in cells "1" and
    /// "2", empty in the other cells it writes, and 0 (an absent key) in any other cell.
    static int freshRank(std::string_view cellName);

  protected:
    void awake() override;
};
